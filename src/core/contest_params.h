#pragma once
// The station data of the contest, kept in its parameter file.

#include "shared/len_str.h"

struct ContestParams {
    LenStr<35> stationCall;
    LenStr<35> sentReport;
    LenStr<35> operatorName;
    LenStr<35> homeAddress;
    LenStr<35> fieldAddress;
    LenStr<12> category; // "K..." an HF contest, "U..." a 2 m one
    LenStr<12> locator;
};

extern ContestParams contestParams;

void ResetContestParams();
