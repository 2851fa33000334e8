#pragma once
// The duplicate check with its window of earlier contacts, and the missing-digit warning.

#include <string_view>

#include "shared/len_str.h"

LenStr<14> NormalizeCall(std::string_view call);
bool CheckDuplicate(std::string_view call, std::string_view bandText, std::string_view modeLetter);
void WarnNoDigit(std::string_view call);
