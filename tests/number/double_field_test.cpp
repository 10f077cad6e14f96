// The 24-column double field: the worked fields, and agreement with an exact reference over
// doubles from every binade, the subnormals, the shape edges and the halfway cases.
#include "number/double_field.h"

#include "number/double_field_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using double_field_reference::reference_field;
using number::double_field;
using number::double_field_width;

std::string field_of(double v) {
    char out[double_field_width];
    double_field(v, out);
    return {out, double_field_width};
}

double from_bits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

double parse(const char* text) {
    double v = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), v);
    return v;
}

// ---- The worked fields ----

// `lead` blanks, the text, blanks to column 24.
std::string blanks_then(std::size_t lead, const std::string& text) {
    std::string out(lead, ' ');
    out += text;
    out.resize(double_field_width, ' ');
    return out;
}

struct worked_case {
    double value;
    std::string field;
};

TEST(DoubleField, WorkedFields) {
    const double inf = std::numeric_limits<double>::infinity();
    const worked_case cases[] = {
        {0.0, blanks_then(2, "0.000000000000000E+000")},
        {-0.0, blanks_then(2, "0.000000000000000E+000")}, // no sign on negative zero
        {1.0, blanks_then(3, "1.00000000000000")},
        {-2.5, blanks_then(2, "-2.50000000000000")},
        {0.1, blanks_then(2, "0.100000000000000")},
        {-0.5, blanks_then(1, "-0.500000000000000")},
        {3.0 / 7.0, blanks_then(2, "0.428571428571429")},
        {0.01, blanks_then(2, "1.000000000000000E-002")},
        {0.05, blanks_then(2, "5.000000000000000E-002")},
        {123456.789, blanks_then(3, "123456.789000000")},
        {1.0e20, blanks_then(2, "1.000000000000000E+020")},
        {1.0e-300, blanks_then(2, "1.000000000000000E-300")},
        {-1.0e-5, blanks_then(1, "-1.000000000000000E-005")},
        {123456789012345.0, blanks_then(3, "123456789012345.")},
        {-123456789012345.0, blanks_then(2, "-123456789012345.")},
        {1e15 - 0.625, blanks_then(3, "999999999999999.")},
        {1e15 - 0.5, blanks_then(2, "9.999999999999995E+014")}, // first value of the upper edge
        {-(1e15 - 0.5), blanks_then(1, "-9.999999999999995E+014")},
        {1.0e15, blanks_then(2, "1.000000000000000E+015")},
        {99999.99999999999, blanks_then(3, "100000.000000000")}, // the carry adds a digit
        {0.09999999999999999, blanks_then(2, "0.100000000000000")},
        {std::nextafter(0.1, 0.0), blanks_then(2, "0.100000000000000")}, // below 0.1, rounds up
        {0.0999999999999999, blanks_then(2, "9.999999999999989E-002")},
        {0.5000152587890625, blanks_then(2, "0.500015258789062")},      // halfway, down to even
        {0.5000457763671875, blanks_then(2, "0.500045776367188")},      // halfway, up to even
        {2251799813685248.5, blanks_then(2, "2.251799813685248E+015")}, // 2^51 + 0.5, halfway
        {std::numeric_limits<double>::denorm_min(), blanks_then(2, "4.940656458412465E-324")},
        {-std::numeric_limits<double>::denorm_min(), blanks_then(1, "-4.940656458412465E-324")},
        {std::numeric_limits<double>::max(), blanks_then(2, "1.797693134862316E+308")},
        {std::numeric_limits<double>::quiet_NaN(), blanks_then(1, "NaN")},
        {from_bits(0xFFF0000000000001), blanks_then(1, "NaN")}, // sign bit and a payload
        {inf, blanks_then(1, "Infinity")},
        {-inf, blanks_then(1, "-Infinity")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field_of(c.value), c.field) << std::hexfloat << c.value;
        EXPECT_EQ(reference_field(c.value), c.field) << std::hexfloat << c.value;
    }
}

// ---- Agreement with the reference ----

void expect_agreement(const std::vector<double>& values) {
    int mismatches = 0;
    for (double v : values) {
        std::string got = field_of(v);
        std::string want = reference_field(v);
        if (got != want && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << v << ": got \"" << got << "\", want \"" << want
                          << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

// Doubles with the given exponent field and random fractions, of both signs.
TEST(DoubleField, AgreesWithExactReferenceInEveryBinade) {
    std::mt19937_64 random(20240601);
    std::vector<double> values;
    for (std::uint64_t exponent = 0; exponent <= 2046; ++exponent) {
        for (int i = 0; i < 16; ++i) {
            std::uint64_t bits = (exponent << 52) | (random() & ((std::uint64_t{1} << 52) - 1));
            if (i % 2 == 1) bits |= std::uint64_t{1} << 63;
            values.push_back(from_bits(bits));
        }
    }
    values.push_back(from_bits(0x000FFFFFFFFFFFFF)); // largest subnormal
    values.push_back(from_bits(0x0010000000000000)); // smallest normal
    expect_agreement(values);
}

// A few doubles each side of every decimal edge of the shape choice: the powers of ten and
// the values 0.9999999999999995e(k-1) at which the 15-digit rounding carries; the powers of
// ten from 1e-13 on are also where the exponent shape's decimal exponent steps.
TEST(DoubleField, AgreesWithExactReferenceAtShapeEdges) {
    std::vector<double> values;
    for (int k = -13; k <= 17; ++k) {
        for (std::string mantissa : {"1", "0.9999999999999995", "0.99999999999999995"}) {
            double edge = parse((mantissa + "e" + std::to_string(k)).c_str());
            double v = edge;
            for (int i = 0; i < 4; ++i)
                v = std::nextafter(v, 0.0);
            for (int i = 0; i < 9; ++i, v = std::nextafter(v, 1e300))
                values.push_back(v);
        }
    }
    expect_agreement(values);
}

// Doubles that lie exactly halfway at the rounding place: odd multiples of 2^-16 have 16
// places ending in 5 (halfway at 15 places), odd multiples of 2^-(16-k) likewise at 15 - k
// places, and n + 0.5 above 2^51 at 16 significant digits.
TEST(DoubleField, AgreesWithExactReferenceOnHalfwayValues) {
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int n = 1; n < 65536; n += 2)
        values.push_back(std::ldexp(n, -16));
    for (int k = 1; k <= 15; ++k) {
        std::uniform_real_distribution<double> magnitude(std::pow(10.0, k - 1), std::pow(10.0, k));
        for (int i = 0; i < 200; ++i) {
            double scaled = std::ldexp(magnitude(random), 16 - k);
            values.push_back(std::ldexp(2 * std::floor(scaled / 2) + 1, k - 16));
        }
    }
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::ldexp(1.0, 51) + static_cast<double>(random() >> 13) + 0.5);
    expect_agreement(values);
}

// The double j * 2^power, of the given sign.
double scaled(std::uint64_t j, int power, bool negative) {
    double v = std::ldexp(static_cast<double>(j), power);
    return negative ? -v : v;
}

// `count` odd multiples of 2^power from `least` to `greatest`, of alternating signs, each with
// the doubles either side of it: values exactly halfway at the place of 2^(power + 1), and
// values just off halfway.
void push_odd_multiples(std::vector<double>& values, std::mt19937_64& random, double least,
                        double greatest, int power, int count) {
    std::uniform_int_distribution<std::uint64_t> half(
        static_cast<std::uint64_t>(std::ldexp(least, -power - 1)),
        static_cast<std::uint64_t>(std::ldexp(greatest, -power - 1)) - 1);
    for (int i = 0; i < count; ++i) {
        double v = scaled(2 * half(random) + 1, power, i % 2 == 1);
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(v);
        values.push_back(std::nextafter(v, 2 * v));
    }
}

// Random full significands in every binade that holds fixed-shape values, 2^-4 to 2^49,
// with the least and greatest significand of each.
TEST(DoubleField, FixedShapeAgreesOverRandomSignificands) {
    std::mt19937_64 random(11);
    std::vector<double> values;
    for (int e = -4; e <= 49; ++e) {
        values.push_back(std::ldexp(1.0, e));
        values.push_back(-std::nextafter(std::ldexp(1.0, e + 1), 0.0));
        for (int i = 0; i < 1000; ++i) {
            std::uint64_t m = (std::uint64_t{1} << 52) | (random() >> 12);
            values.push_back(scaled(m, e - 52, i % 2 == 1));
        }
    }
    expect_agreement(values);
}

// Odd multiples of 2^-(f+1) lie exactly halfway at f places; drawn across the whole range of
// the f-place fixed shape, 10^(14-f) to 10^(15-f), with the doubles either side of each.
TEST(DoubleField, FixedShapeHalfwayValuesAtEveryPlace) {
    std::mt19937_64 random(13);
    std::vector<double> values;
    for (int f = 0; f <= 15; ++f)
        push_odd_multiples(values, random, std::pow(10.0, 14 - f), std::pow(10.0, 15 - f), -(f + 1),
                           300);
    expect_agreement(values);
}

// The exponent shape below 0.1 and from 10^15 - 0.5, where it is worked out in integers down
// to about 7e-12 and up to 2^50: random significands in the binades around both ends of that
// range, and values exactly halfway at 16 significant digits (odd multiples of 2^-(16-p)
// between 10^p and 10^(p+1), and n + 0.5 from 10^15 to 2^50) with their neighbours.
TEST(DoubleField, ExponentShapeAgreesOverRandomAndHalfwayValues) {
    std::mt19937_64 random(17);
    std::vector<double> values;
    for (int e : {-40, -39, -38, -37, -36, -20, -5, -4, 49, 50, 51}) {
        for (int i = 0; i < 500; ++i) {
            std::uint64_t m = (std::uint64_t{1} << 52) | (random() >> 12);
            values.push_back(scaled(m, e - 52, i % 2 == 1));
        }
    }
    for (int p = -8; p <= -2; ++p)
        push_odd_multiples(values, random, std::pow(10.0, p), std::pow(10.0, p + 1), p - 16, 100);
    push_odd_multiples(values, random, 1e15, std::ldexp(1.0, 50), -1, 300);
    expect_agreement(values);
}

} // namespace
