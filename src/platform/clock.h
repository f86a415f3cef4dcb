// Clock: the only source of time and waiting for the game code.
#pragma once
#include <cstdint>

// Waits ms milliseconds (headless: advances the virtual clock by ms).
// The backend keeps the window alive meanwhile.
void clock_delay_ms(uint32_t ms);

// Current time of day: minute 0..59 and second 0..59.
void clock_time_of_day(int* minute, int* second);

// Calendar time in seconds since 1970-01-01 00:00:00 UTC.
int64_t clock_calendar_seconds();
