#pragma once
// Maidenhead locators, positions and the great-circle distance and azimuth.

#include <cstdint>
#include <string_view>

extern double ownLon, ownLat;       // the station's own locator
extern double targetLon, targetLat; // the locator converted last
extern double lastAzimuth;          // whole degrees 0..360 of the last distance computed

bool IsValidLocator(std::string_view text);
void LocatorToLonLat(std::string_view locator, double& lon, double& lat);
std::int16_t DistanceAzimuth(double ownLatitude, double targetLatitude, double ownLongitude,
                             double targetLongitude);
// The initial great-circle bearing from one position to another in whole degrees 0..359,
// clockwise from north, rounded to the nearest degree (the direction to turn an antenna).
// Pure: no state is read or written. The same position, or its antipode, gives 0.
int GreatCircleBearing(double fromLatitude, double fromLongitude, double toLatitude,
                       double toLongitude);
// The QRB calculator window; returns on Esc.
void QrbCalculator();

void ResetLocatorState();
