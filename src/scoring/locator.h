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
// The QRB calculator window; returns on Esc.
void QrbCalculator();

void ResetLocatorState();
