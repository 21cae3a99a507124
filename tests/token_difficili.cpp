// SPDX-License-Identifier: MIT
#include "token_difficili.h"

#include <string>
#include <vector>

#include "cifre.h"

using namespace std::string_literals;

const std::string kZeri(3000, '0');

// Exact decimals of midpoints between neighbouring doubles, where rounding
// turns: what decides them lies thousands of digits in.
//   2^-1075, halfway between 0 and the smallest subnormal;
const std::string kMetaSubnormale = [] {
  const std::string cifre = Moltiplica("1", 5, 1075);
  return "0." + std::string(1075 - cifre.size(), '0') + cifre;
}();
//   (2^54 - 1) 2^-1075, halfway between the two doubles below 2^-1021, the
//   midpoint with the most significant digits (768);
const std::string kMetaLunga = [] {
  const std::string cifre = Moltiplica("18014398509481983", 5, 1075);
  return "0." + std::string(1075 - cifre.size(), '0') + cifre;
}();
//   1 + 2^-53, halfway between 1 and the next double: (2^53 + 1) 5^53 / 10^53;
const std::string kMetaUno = "1." + Moltiplica("9007199254740993", 5, 53).substr(1);
//   2^1024 - 2^970, halfway between the largest double and 2^1024, where a
//   value becomes too large: (2^54 - 1) 2^970. It ends in an even digit, never 0.
const std::string kSoglia = Moltiplica("18014398509481983", 2, 970);
//   1 + 2^-53 again, all of its digits before the point.
const std::string kCifreMetaUno = "1" + kMetaUno.substr(2);
const std::string kSottoSoglia = kSoglia.substr(0, kSoglia.size() - 1) +
                                 static_cast<char>(kSoglia.back() - 1) + "." +
                                 std::string(3000, '9');

const std::vector<std::string> kTokenDifficili = {
    // Signs.
    "+5", "-5", "+-5", "-+5", "++5", "--5", "5-", "1-2", "1+2", "+", "-",
    // Words and other bases.
    "inf", "-inf", "nan", "infinity", "INF", "0x10", "0X1p3", "0x", "1f", "e5", "E5",
    // Exponents.
    "1e", "1e+", "1E-", "1e 5", "1e+ 5", "1ex", "1e+x", "1e5e3", "1e+-5", "1.e5", "1e0005",
    "1e00000000000000000000000000000001", "0e99999999999999999999", "1e99999999999999999999",
    "1e-99999999999999999999", ".e5", "-.e5",
    // Decimal points.
    ".5", "5.", ".", "-.", "+.5", "12.5.3", "1..2", "1,5 2,5",
    // Range: overflow, underflow, subnormals, rounding at the edges.
    "1e999", "-1e999", "5 1e999", "1e-999 2", "-1e-999", "1e308 1e308", "4.9406564584124654e-324",
    "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "-1.7976931348623159e308", "179769313486231580793728971405301e276", "9007199254740993",
    // 16 digits times a power of ten that a double holds: one rounding, not
    // two, under x87's 80-bit arithmetic too.
    "7403058696540174e13",
    // 15 digits over a power of ten: one rounding of the quotient, not two,
    // also where vectors meet x87 arithmetic (-msse2 on 32-bit x86).
    "1192.48523032736", "2829.96181721680", "0.1 0.2 0.3", "-0", "-0 -0", "-0.0 -.0 -0.000",
    "00000", "-000.000e-0",
    // Long digit runs.
    "123456789012345678901234567890", "0.30000000000000001665334536937734810635447502136230468749",
    "0.30000000000000001665334536937734810635447502136230468750", "1" + std::string(400, '0'),
    "0." + std::string(400, '0') + "1", std::string(100000, '0') + "7",
    "1." + std::string(100000, '3'),
    // Long tokens: zeros that the exponent cancels, long exponents, midpoints.
    "1" + kZeri + "e-3000", "0." + kZeri + "1e3001", "-" + kZeri + ".25e+0", kZeri + "." + kZeri,
    "123456789" + kZeri + "e-3008 " + kZeri + "123", "1e" + kZeri + "5", "1e-" + kZeri + "7",
    "1e" + std::string(3000, '9'), "1e-" + std::string(3000, '9'), "0e" + std::string(3000, '9'),
    "1." + std::string(3000, '9') + "e-3000", std::string(3000, '7') + "e-2990", kMetaSubnormale,
    kMetaSubnormale + kZeri, kMetaSubnormale + kZeri + "1", "-" + kMetaSubnormale + kZeri + "1",
    kMetaLunga, kMetaLunga + kZeri + "1", kMetaUno, kMetaUno + kZeri, kMetaUno + kZeri + "1",
    "9007199254740993." + kZeri, "9007199254740993." + kZeri + "1", "5 " + kSoglia + " 7",
    "5 " + kSottoSoglia + " 7", "5 " + kSoglia + "." + kZeri + "1", kSottoSoglia + "e0",
    // The same midpoint decided past the 769 digits kept, before the point:
    // on it (ties to even gives 1), then just above it.
    "-1 " + kCifreMetaUno + std::string(746, '0') + "e-799",
    "-1 " + kCifreMetaUno + std::string(746, '0') + "1e-800",
    "-1 " + kCifreMetaUno + std::string(714, '0') + "." + std::string(32, '0') + "1e-767",
    // Blanks, NUL and high bytes.
    "", " ", " \t\n\v\f\r ", "1\v2\f3\r4\t5\n6 7", "1\0 2"s, "\0 1"s, "1 \x80 2", "1\xff", "\xa0 1",
    "1\xa0 2", "1", "1\n", "\n\n4\n\n6\n\n",
    // Junk after a number.
    "12abc 100", "4 6 x 100", "abc 1 2", "1;2", "1_000",
    // The integer sum: at 2^53 and past it, and its switch to doubles at the
    // first number that is not an integer or has an exponent.
    "9007199254740992 1 1", "9007199254740991 1 1 1", "-9007199254740992 -1 -1 -1",
    "4503599627370496 4503599627370496 1 1", "9007199254740993 1 1", "-9007199254740993 -1",
    "9007199254740992 -9007199254740992 -9007199254740992 -1", "1 2 0.5 3", "1 2 1e0 3", "1 2 5. 3",
    "5 -0 3", "-0 1", "1.0 9007199254740992 1", "0.5 9007199254740992 1 1", "9999999999999999 1",
    "1234567890123456 7", "12345678.12345678 1", "-.5 +.5 -5. +5.",
    // 16-digit integers above 2^53 in a window of integers alone: each is a
    // double, rounded, not a term of the window's integer total.
    "9999999999999999 9999999999999999 9999999999999999 9999999999999999",
    // Windows of four 15-digit integers that take the sum across 2^53, where
    // the double sum is no longer exact.
    [] {
      std::string testo;
      for (int i = 0; i < 11; ++i) {
        testo += "999999999999999 ";
      }
      return testo + "1";
    }(),
    // An integer above 2^53 must not enter the integer sum, whose value a
    // negative sum before it would then show.
    "-9007199254740992 9007199254740993", "1 9007199254740993", "-1 -9007199254740993",
    "-9007199254740992 9007199254740992 9007199254740993",
    // 19 digits fit in 64 bits; 20 may not.
    "9999999999999999999 1", "-9999999999999999999", "18446744073709551615", "18446744073709551616",
    "18446744073709551617", "-18446744073709551617 1", "36893488147419103233",
    "10000000000000000001", "1844674407370955.1617", "0.18446744073709551617",
    // A long fraction: the digits after the point count too.
    "-462098073324752.92091897126942", "0.12345678901234567890123456789",
    "1.0000000000000000000001",
    // 15 decimals: the last row of each table of the windows.
    ".123456789012345 .987654321098765 1", "-.123456789012345 1", "-1.23456789012345 2",
    // Two points in one word.
    "..5 2 3", "1..5 2", "-..5", "5.. 1", "1.2.3 4",
    // 17-20 significant digits, exponents at the ends of the table of powers
    // of five and past them, and midpoints between doubles of 17-19 digits.
    "0.12345678901234567", "-1.234567890123456789e+02", "12345678901234567890e-20", "1e-342",
    "1e-343", "1.8e-343", "4.9e-324", "17976931348623157e292", "1.7976931348623158e308", "1e309",
    "-1e309", "1e308", "18014398509481986", "18014398509481986e-17", "9223372036854776832",
    "9223372036854776833", "9223372036854776831", "9223372036854776832e-300",
    "0.000000000000000000012345678901234567891", "123456789012345678e-360",
    "1.0000000000000000000e0", "2.2250738585072014e-308", "2.2250738585072011e-308",
    // Words of up to 16 digits, and one more.
    "1234567890123456", "12345678901234567", "0.000000000000001", "123456789.1234567",
    "1.2345678901234567", "+1234567890123456", "-.1234567890123456"};
