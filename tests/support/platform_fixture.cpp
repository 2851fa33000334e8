#include "support/platform_fixture.h"
