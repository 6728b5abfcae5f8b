/*
 * Converts between calendar dates, times of day and TDateTime, a day count from 1899-12-30 whose
 * fraction is the time of day, and formats such values as text. EncodeDate checks a date and turns
 * it into a day number with DaysFromCivil. DecodeDateTime rounds to whole milliseconds, splits off
 * the days and gets the date back with CivilFromDays. DateTimeToStr decodes a value and expands
 * the settings' strftime-style patterns with FormatParts. Before day 0 the time of day is kept as
 * a magnitude on the far side of zero, so encoding subtracts it and decoding splits the absolute
 * millisecond count.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Text.h"

namespace rtl {
namespace {

// 24 hours * 60 minutes * 60 seconds * 1000 milliseconds.
constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 0000-03-01 (proleptic Gregorian) to 1899-12-30.
constexpr std::int64_t kEpochShift = 693'899;

// Gregorian rule: 1900 is not a leap year, but 2000 is.
bool IsLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1-12, because it indexes kDays unchecked; EncodeDate checks the month before
  // calling.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1899-12-30 of a proleptic Gregorian date (era arithmetic with
// years starting in March, so the leap day ends a year).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  // January and February count as months 11 and 12 of the year before, so the leap day closes a
  // year; 2000-02-29 is computed as year 1999.
  year -= month <= 2;
  // Floor division by 400, so negative years fall into the era below instead of era 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // Day within the March-based year; 153 days per 5 months follows the 31/30 pattern from March,
  // so March 1 gives 0 and January 1 gives (153*10+2)/5 = 306.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 146'097 is the number of days in 400 Gregorian years. Traced for 1899-12-30: era 4,
  // year_of_era 299, day_of_year 304, day_of_era 109'511, and 4*146'097 + 109'511 - 693'899 = 0.
  return era * 146'097 + day_of_era - kEpochShift;
}

// Inverse of DaysFromCivil; parts is written only when the year is 1 or later.
void CivilFromDays(std::int64_t days, DateTimeParts& parts) {
  const std::int64_t z = days + kEpochShift;
  // Floor division again, so negative day counts land in the earlier era.
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t day_of_era = z - era * 146'097;
  // The terms at 1460, 36'524 and 146'096 days take out leap days at the 4-, 100- and 400-year
  // boundaries, so dividing by 365 gives the year within the era.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // March-based month 0-11, the inverse of the 153/5 formula above.
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year.
  const std::int64_t year = year_of_era + era * 400 + (month <= 2);
  if (year < 1) return;  // before 0001-01-01: all zeros
  parts.Year = static_cast<std::int32_t>(year);
  parts.Month = static_cast<std::uint16_t>(month);
  parts.Day = static_cast<std::uint16_t>(day_of_year - (153 * mp + 2) / 5 + 1);
}

// Appends value in decimal, left-padded with zeros up to width only when padded is set.
void AppendNumber(std::string& out, int value, int width, bool padded) {
  const std::string digits = std::to_string(value);
  if (padded && digits.size() < static_cast<std::size_t>(width))
    out.append(width - digits.size(), '0');
  out += digits;
}

// The strftime conversions that date and time patterns use, in the C locale,
// by our own code: C libraries disagree on year 0 and on the padding flags.
// Any other conversion is copied as it stands.
std::string FormatParts(std::string_view pattern, const DateTimeParts& parts) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A lone '%' at the end of the pattern is copied literally.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    const std::size_t start = i;
    // A '-' after '%' turns off padding for the conversion that follows.
    const bool padded = pattern[i + 1] != '-';
    // A pattern that ends in "%-" is copied as it stands.
    if (!padded && ++i + 1 == pattern.size()) {
      out += pattern.substr(start);
      break;
    }
    // Hours 0 and 12 both show as 12 on a 12-hour clock.
    const int hour12 = parts.Hour % 12 == 0 ? 12 : parts.Hour % 12;
    switch (pattern[++i]) {
      case 'd': AppendNumber(out, parts.Day, 2, padded); break;
      case 'e':
        // %e pads a one-digit day with a space instead of a zero; %-e leaves out the space.
        if (padded && parts.Day < 10) out += ' ';
        AppendNumber(out, parts.Day, 1, false);
        break;
      case 'm': AppendNumber(out, parts.Month, 2, padded); break;
      // Two-digit year: 2024 gives "24".
      case 'y': AppendNumber(out, parts.Year % 100, 2, padded); break;
      // The full year is never padded, so year 5 prints as "5".
      case 'Y': AppendNumber(out, parts.Year, 1, false); break;
      case 'H': AppendNumber(out, parts.Hour, 2, padded); break;
      case 'I': AppendNumber(out, hour12, 2, padded); break;
      case 'M': AppendNumber(out, parts.Minute, 2, padded); break;
      case 'S': AppendNumber(out, parts.Second, 2, padded); break;
      case 'p': out += parts.Hour < 12 ? "AM" : "PM"; break;
      // These compound conversions expand by calling FormatParts again on fixed patterns.
      case 'D': out += FormatParts("%m/%d/%y", parts); break;
      case 'F': out += FormatParts("%Y-%m-%d", parts); break;
      case 'T': out += FormatParts("%H:%M:%S", parts); break;
      case 'R': out += FormatParts("%H:%M", parts); break;
      case 'r': out += FormatParts("%I:%M:%S %p", parts); break;
      case '%': out += '%'; break;
      // An unknown conversion is copied with its '%' and any '-', so "%-Z" stays "%-Z".
      default: out += pattern.substr(start, i + 1 - start);
    }
  }
  return out;
}

}  // namespace

TDateTime EncodeDate(int year, int month, int day) {
  // Accepts 0001-01-01 to 9999-12-31; 2023-02-29 fails because DaysInMonth gives 28.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    throw EConvertError(u"Invalid argument to date encode");
  return static_cast<TDateTime>(DaysFromCivil(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    throw EConvertError(u"Invalid argument to time encode");
  // Milliseconds since midnight, at most 86'399'999, so the fraction stays below 1.
  const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return static_cast<TDateTime>(ms) / kMsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  // Each part is checked on its own, and either may throw EConvertError.
  const TDateTime date = EncodeDate(year, month, day);
  const TDateTime time = EncodeTime(hour, minute, second, millisecond);
  // Before day 0 the time of day is counted away from zero as well.
  return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeDateTime(TDateTime value) {
  // Rounding to the nearest millisecond first lets a value that falls just short of a millisecond
  // through floating-point error decode to that millisecond; halves go to even.
  const double ms = RoundHalfEven(value * static_cast<double>(kMsPerDay));
  // Also catches NaN, since every comparison with NaN is false, and keeps the cast to int64
  // defined.
  if (!(ms > -9223372036854775808.0 && ms < 9223372036854775808.0))
    throw EConvertError(u"Invalid date and time value");
  const std::int64_t count = static_cast<std::int64_t>(ms);
  // Days and time are split from the magnitude so negative values mirror positive ones: -1.25
  // gives days -1 and a time of 06:00.
  const std::int64_t magnitude = count < 0 ? -count : count;
  std::int64_t time = magnitude % kMsPerDay;
  const std::int64_t days = count < 0 ? -(magnitude / kMsPerDay) : magnitude / kMsPerDay;

  DateTimeParts parts;
  CivilFromDays(days, parts);
  parts.Millisecond = static_cast<std::uint16_t>(time % 1000);
  time /= 1000;
  parts.Second = static_cast<std::uint16_t>(time % 60);
  time /= 60;
  parts.Minute = static_cast<std::uint16_t>(time % 60);
  parts.Hour = static_cast<std::uint16_t>(time / 60);
  return parts;
}

std::u16string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  const DateTimeParts parts = DecodeDateTime(value);
  std::string pattern = settings.DateFormat;
  // At midnight only the date pattern is used; any other time appends a space and the time
  // pattern.
  if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0 || parts.Millisecond != 0)
    pattern += ' ' + settings.TimeFormat;
  // The patterns are UTF-8; their other bytes are copied unchanged.
  return Utf8ToUtf16(FormatParts(pattern, parts));
}

TDateTime Today(const std::function<TDateTime()>& clock) {
  const DateTimeParts parts = DecodeDateTime(clock());
  // Year 0 marks a date before 0001-01-01 that CivilFromDays did not fill in.
  if (parts.Year == 0) throw EConvertError(u"Invalid date and time value");
  // Encoding the date alone drops the time of day and gives midnight of the clock's date.
  return EncodeDate(parts.Year, parts.Month, parts.Day);
}

}  // namespace rtl
