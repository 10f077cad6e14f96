// Formatted time stamps: the format read once into pieces; a text matched piece by piece,
// its parts checked as an ISO 8601 stamp's are and made an instant; an instant written
// piece by piece from its local date and time.
#include "number/time_format.h"

#include "number/civil_date.h"
#include "number/decimal_digits.h"

#include <algorithm>
#include <cstring>

namespace number {

namespace {

// read_time_format looks a letter up here, and the part found goes into the piece. `%%` is handled
// before the lookup and has no row. A new directive also needs a case in read_piece,
// write_formatted_time and max_formatted_length, where a part without one counts as two
// characters.
constexpr struct {
    char letter;
    format_part part;
} directives[] = {
    {'Y', format_part::year},          {'m', format_part::month},    {'d', format_part::day},
    {'H', format_part::hour},          {'M', format_part::minute},   {'S', format_part::second},
    {'j', format_part::day_of_year},   {'f', format_part::fraction}, {'z', format_part::zone},
    {'s', format_part::epoch_seconds},
};

// The parts of a text as read; those left out are zero.
struct read_parts {
    // instant_of adds hour, minute and second without asking whether the format has them, so their
    // zeros make `%Y%m%d` mean midnight.
    std::int64_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::int64_t day_of_year = 0, epoch = 0;
    // Kept apart from `epoch`, because -0.5 has a whole part of 0, which cannot carry the sign.
    bool negative_epoch = false;
    std::string_view fraction;
    int offset = 0; // seconds east of UTC
};

// At least `least` and at most `most` digits at `at`.
bool read_number(const char*& at, const char* end, int least, int most, std::int64_t& value) {
    // Stopping at `most` digits is what splits 20240131 under `%Y%m%d` into 2024, 01 and 31. On
    // failure `at` stays behind the digits already taken.
    value = 0;
    int count = 0;
    for (; at != end && count < most && *at >= '0' && *at <= '9'; ++at, ++count)
        value = value * 10 + (*at - '0');
    return count >= least;
}

// Unlike the zone of an ISO 8601 stamp, this one need not end the text, since more pieces may
// follow. +05:30 gives 5 * 3600 + 30 * 60 = 19800, and -0330 gives -12600.
bool read_zone(const char*& at, const char* end, int& offset) {
    if (at == end) return false;
    if (*at == 'Z' || *at == 'z') {
        ++at;
        offset = 0;
        return true;
    }
    if (*at != '+' && *at != '-') return false;
    const int sign = *at++ == '-' ? -1 : 1;
    std::int64_t hours = 0, minutes = 0;
    if (!read_number(at, end, 2, 2, hours)) return false;
    if (at != end && *at == ':') ++at;
    const char* before = at;
    if (!read_number(at, end, 2, 2, minutes)) at = before;
    // An offset out of range fails the piece, so the caller sees not_in_format here, not the
    // no_such_offset of read_time_stamp.
    if (hours > 23 || minutes > 59) return false;
    offset = sign * static_cast<int>(hours * 3600 + minutes * 60);
    return true;
}

// Matches one piece and moves `at` past it. Digits are taken greedily and not given back to a
// later piece: `%H%M` on 930 reads hour 93 and minute 0. Ranges of dates and times are left to
// instant_of, which then answers no_such_time.
bool read_piece(const time_format::piece& piece, const char*& at, const char* end,
                read_parts& parts) {
    switch (piece.part) {
    case format_part::literal:
        if (at == end || *at != piece.literal) return false;
        ++at;
        return true;
    case format_part::year:
        return read_number(at, end, 4, 4, parts.year);
    case format_part::month:
        return read_number(at, end, 1, 2, parts.month);
    case format_part::day:
        return read_number(at, end, 1, 2, parts.day);
    case format_part::hour:
        return read_number(at, end, 1, 2, parts.hour);
    case format_part::minute:
        return read_number(at, end, 1, 2, parts.minute);
    case format_part::second:
        return read_number(at, end, 1, 2, parts.second);
    case format_part::day_of_year:
        return read_number(at, end, 1, 3, parts.day_of_year);
    // Takes every digit in reach and keeps them as a view into the text, so their number is not
    // limited and no precision is lost before nanoseconds_of rounds. The view must not outlive the
    // text.
    case format_part::fraction: {
        const char* digits = at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        parts.fraction = {digits, static_cast<std::size_t>(at - digits)};
        return at != digits;
    }
    case format_part::zone:
        return read_zone(at, end, parts.offset);
    case format_part::epoch_seconds:
        // The sign is noted before it is stepped over, as read_number takes digits alone.
        parts.negative_epoch = at != end && *at == '-';
        if (at != end && (*at == '-' || *at == '+')) ++at;
        // 12 digits hold every second of the years 0000 to 9999.
        return read_number(at, end, 1, 12, parts.epoch) && (at == end || *at < '0' || *at > '9');
    }
    return false;
}

// The fraction's nanoseconds, rounded to the nearest, ties to even (1'000'000'000 when it
// carries into the next second).
std::int64_t nanoseconds_of(std::string_view fraction) {
    // Short fractions are padded with zeros on the right: 5 becomes 500'000'000, and an empty one
    // 0.
    std::int64_t ns = 0;
    for (std::size_t i = 0; i < 9; ++i)
        ns = ns * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // The tenth digit decides, and the digits after it matter when it is a 5. 1234567895 is a tie
    // on an odd 123'456'789 and goes up to 123'456'790; 1234567885 stays at the even 123'456'788.
    if (fraction.size() > 9) {
        const char next = fraction[9];
        const bool more = fraction.substr(10).find_first_not_of('0') != std::string_view::npos;
        if (next > '5' || (next == '5' && (more || ns % 2 == 1))) ++ns;
    }
    return ns;
}

// The Gregorian rule, applied to every year from 0 on: 1900 has 365 days, 2000 and 0 have 366.
std::int64_t days_in_year(std::int64_t year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

// Checks the parts in the order date, time, leap second, range, and reports the first that fails.
// `time` is written at the very end, so a failure leaves the caller's value as it was.
time_stamp_outcome instant_of(const time_format& format, const read_parts& parts,
                              epoch_time& time) {
    const std::int64_t ns = nanoseconds_of(parts.fraction);
    wide_nanoseconds total = 0;
    if (format.has(format_part::epoch_seconds)) {
        // The fraction is added to the magnitude before the sign is applied, so -1.5 is
        // -1'500'000'000 ns and not half a second after -1. Twelve digits times 10^9 pass 64 bits,
        // hence the widening before the product.
        const wide_nanoseconds magnitude = wide_nanoseconds{parts.epoch} * 1'000'000'000 + ns;
        total = parts.negative_epoch ? -magnitude : magnitude;
    } else {
        std::int64_t days = 0;
        if (format.has(format_part::day_of_year)) {
            if (parts.day_of_year < 1 || parts.day_of_year > days_in_year(parts.year))
                return time_stamp_outcome::no_such_date;
            // Day 1 is January 1 itself, hence the - 1: day 60 of 2024 is 59 days later, February
            // 29.
            days = days_from_civil({static_cast<int>(parts.year), 1, 1}) + parts.day_of_year - 1;
        } else {
            const civil_date date{static_cast<int>(parts.year), static_cast<unsigned>(parts.month),
                                  static_cast<unsigned>(parts.day)};
            if (parts.month > 12 || parts.day > 31 || !is_valid_date(date))
                return time_stamp_outcome::no_such_date;
            days = days_from_civil(date);
        }
        // Second 60 is let through here to get its own outcome on the next line. Hour 24 is
        // refused even as 24:00:00, which read_time_stamp accepts as the end of a day.
        if (parts.hour > 23 || parts.minute > 59 || parts.second > 60)
            return time_stamp_outcome::no_such_time;
        if (parts.second == 60) return time_stamp_outcome::leap_second;
        const std::int64_t seconds =
            days * 86400 + parts.hour * 3600 + parts.minute * 60 + parts.second - parts.offset;
        // Seconds and fraction are joined in one count, so the full 1'000'000'000 that
        // nanoseconds_of may return carries into the next second, even across midnight.
        total = wide_nanoseconds{seconds} * 1'000'000'000 + ns;
    }
    // The range is tested after the offset and the rounding, since either can move a stamp near
    // the limits past them.
    const epoch_time read = after_nanoseconds({0, 0}, total);
    if (read.seconds < first_epoch_second || read.seconds >= end_epoch_second)
        return time_stamp_outcome::out_of_range;
    time = read;
    return time_stamp_outcome::ok;
}

// Writes the last `width` of 16 zero-padded digits: 7 in width 2 is 07. A value with more digits
// than `width` would lose its leading ones, so callers must pass one that fits.
char* write_digits(std::uint64_t value, int width, char* out) {
    char all[16];
    write_16_digits(value, all);
    std::memcpy(out, all + 16 - width, static_cast<std::size_t>(width));
    return out + width;
}

// The whole seconds, and the fraction's digits as %f writes them, of an epoch count with
// a sign for %s: -1.5 s is -1 and 5.
char* write_epoch(epoch_time time, char* out, std::uint32_t& nanoseconds) {
    std::int64_t whole = time.seconds;
    nanoseconds = time.nanoseconds;
    // An epoch_time counts its nanoseconds forward from `seconds`, so -1.5 s is held as -2 and
    // 500'000'000. A written number counts away from zero, so the whole part moves up by one and
    // the fraction becomes its complement.
    if (whole < 0 && nanoseconds != 0) {
        ++whole;
        nanoseconds = 1'000'000'000 - nanoseconds;
    }
    // -0.25 s is held as -1 and 750'000'000 and has a whole part of 0 by now; the sign must then
    // come from the original seconds.
    if (whole < 0 || (whole == 0 && time.seconds < 0)) *out++ = '-';
    const std::uint64_t magnitude = static_cast<std::uint64_t>(whole < 0 ? -whole : whole);
    int width = 1;
    for (std::uint64_t rest = magnitude; rest >= 10; rest /= 10)
        ++width;
    return write_digits(magnitude, width, out);
}

// The nine digits of the nanoseconds are the last of the 16, from index 7. Trailing zeros go and
// leading ones stay: 50'000'000 is written 05, and 0 as a single 0.
char* write_fraction(std::uint32_t nanoseconds, char* out) {
    char all[16];
    write_16_digits(nanoseconds, all);
    int count = 9;
    while (count > 1 && all[7 + count - 1] == '0')
        --count;
    std::memcpy(out, all + 7, static_cast<std::size_t>(count));
    return out + count;
}

} // namespace

bool time_format::has(format_part part) const {
    return std::any_of(pieces.begin(), pieces.end(),
                       [&](const piece& p) { return p.part == part; });
}

// Builds the pieces in a local format and moves it out once all checks have passed, so a refused
// text leaves `format` unchanged.
std::string read_time_format(std::string_view text, time_format& format) {
    time_format read;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            read.pieces.push_back({format_part::literal, text[i]});
            continue;
        }
        if (++i == text.size()) return "ends in a lone %";
        if (text[i] == '%') {
            read.pieces.push_back({format_part::literal, '%'});
            continue;
        }
        const auto* found = std::find_if(std::begin(directives), std::end(directives),
                                         [&](const auto& row) { return row.letter == text[i]; });
        if (found == std::end(directives))
            return std::string("%") + text[i] + " is not one of %Y %m %d %H %M %S %j %f %z %s %%";
        // `%%` and plain characters do not get this far and may repeat.
        if (read.has(found->part)) return std::string("%") + text[i] + " is there twice";
        read.pieces.push_back({found->part, 0});
    }
    const bool epoch = read.has(format_part::epoch_seconds);
    const bool by_month = read.has(format_part::month) && read.has(format_part::day);
    // The != is an exclusive or: `%Y-%m` has neither way of naming the day, `%Y-%m-%d %j` has
    // both, and each is refused.
    const bool dated =
        read.has(format_part::year) && (by_month != read.has(format_part::day_of_year));
    const bool any_civil = read.has(format_part::year) || read.has(format_part::month) ||
                           read.has(format_part::day) || read.has(format_part::day_of_year) ||
                           read.has(format_part::hour) || read.has(format_part::minute) ||
                           read.has(format_part::second) || read.has(format_part::zone);
    if (epoch && any_civil) return "%s is the whole instant: no other part but %f goes with it";
    if (!epoch && !dated) return "names no date: it needs %Y with %m and %d, or with %j, or %s";
    format = std::move(read);
    return {};
}

time_stamp_outcome read_formatted_time(std::string_view text, const time_format& format,
                                       epoch_time& time, int& offset_seconds) {
    read_parts parts;
    const char* at = text.data();
    const char* end = at + text.size();
    const std::vector<time_format::piece>& pieces = format.pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A point or comma before %f may be left out with the fraction: 10:00:00 in %S.%f.
        const bool optional_fraction = pieces[i].part == format_part::literal &&
                                       (pieces[i].literal == '.' || pieces[i].literal == ',') &&
                                       i + 1 < pieces.size() &&
                                       pieces[i + 1].part == format_part::fraction;
        // Skips the point here and the fraction with the loop's own step. Once the point is there,
        // %f needs a digit: `10:00:00.` is not in the format `%H:%M:%S.%f`.
        if (optional_fraction && (at == end || *at != pieces[i].literal)) {
            ++i;
            continue;
        }
        if (!read_piece(pieces[i], at, end, parts)) return time_stamp_outcome::not_in_format;
    }
    // Text left over after the last piece is refused.
    if (at != end) return time_stamp_outcome::not_in_format;
    time_stamp_outcome outcome = instant_of(format, parts, time);
    if (outcome == time_stamp_outcome::ok) offset_seconds = parts.offset;
    return outcome;
}

// An upper bound for sizing the buffer, as write_formatted_time does not check its room. An epoch
// count takes up to 13: a sign and 12 digits.
std::size_t max_formatted_length(const time_format& format) {
    std::size_t length = 0;
    for (const time_format::piece& piece : format.pieces) {
        switch (piece.part) {
        case format_part::literal:
            length += 1;
            break;
        case format_part::year:
        case format_part::zone:
            length += 5;
            break;
        case format_part::day_of_year:
            length += 3;
            break;
        case format_part::fraction:
            length += 9;
            break;
        case format_part::epoch_seconds:
            length += 13;
            break;
        default:
            length += 2;
        }
    }
    return length;
}

std::size_t write_formatted_time(epoch_time time, const time_format& format, int offset_seconds,
                                 char* out) {
    const std::int64_t local = time.seconds + offset_seconds;
    std::int64_t days = local / 86400, of_day = local % 86400;
    // Division rounds toward zero, so times before 1970 are brought down to the day's start: local
    // second -1 becomes day -1, second 86399, which is 23:59:59 on 1969-12-31.
    if (of_day < 0) {
        of_day += 86400;
        --days;
    }
    // Tested on the local day, before anything is written, as the offset can push an instant into
    // another year. It also keeps the year within the four digits written below.
    if (days < first_day_of_year_0 || days >= first_day_of_year_10000) return 0;
    const civil_date date = civil_from_days(days);
    std::uint32_t nanoseconds = time.nanoseconds;
    char* start = out;
    const std::vector<time_format::piece>& pieces = format.pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const time_format::piece& piece = pieces[i];
        switch (piece.part) {
        case format_part::literal:
            // The point of a fraction of zero is left out with it, as reading allows.
            if ((piece.literal == '.' || piece.literal == ',') && i + 1 < pieces.size() &&
                pieces[i + 1].part == format_part::fraction && time.nanoseconds == 0) {
                // Steps over the fraction too; the break leaves the switch, not the loop.
                ++i;
                break;
            }
            *out++ = piece.literal;
            break;
        case format_part::year:
            out = write_digits(static_cast<std::uint64_t>(date.year), 4, out);
            break;
        case format_part::month:
            out = write_digits(date.month, 2, out);
            break;
        case format_part::day:
            out = write_digits(date.day, 2, out);
            break;
        case format_part::hour:
            out = write_digits(static_cast<std::uint64_t>(of_day / 3600), 2, out);
            break;
        case format_part::minute:
            out = write_digits(static_cast<std::uint64_t>(of_day / 60 % 60), 2, out);
            break;
        case format_part::second:
            out = write_digits(static_cast<std::uint64_t>(of_day % 60), 2, out);
            break;
        case format_part::day_of_year:
            out = write_digits(
                static_cast<std::uint64_t>(days - days_from_civil({date.year, 1, 1}) + 1), 3, out);
            break;
        case format_part::fraction:
            out = write_fraction(nanoseconds, out);
            break;
        case format_part::zone: {
            // The magnitude is split without its sign, so -12600 is written -0330. Seconds of an
            // offset that is no whole minute are dropped.
            const int magnitude = offset_seconds < 0 ? -offset_seconds : offset_seconds;
            *out++ = offset_seconds < 0 ? '-' : '+';
            out = write_digits(static_cast<std::uint64_t>(magnitude / 3600), 2, out);
            out = write_digits(static_cast<std::uint64_t>(magnitude / 60 % 60), 2, out);
            break;
        }
        case format_part::epoch_seconds:
            // Also replaces `nanoseconds` by the digits that suit a signed count, for a %f that
            // follows.
            out = write_epoch(time, out, nanoseconds);
            break;
        }
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace number
