// SPDX-License-Identifier: MIT
#include "generatori.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

using namespace std::string_literals;

// Takes one draw from the generator for each digit, so `n` of 0 gives an empty text and takes
// none. The generator is shared with the caller: one draw more or fewer here changes every text
// that follows from the same seed.
std::string CifreCasuali(std::mt19937_64& generatore, std::size_t n) {
  std::string testo;
  for (std::size_t i = 0; i < n; ++i) {
    testo += static_cast<char>('0' + generatore() % 10);
  }
  return testo;
}

// Joins 0 to 80 pieces with nothing between them, so neighbours merge into longer tokens: "1",
// "e-" and "5" in a row make "1e-5". With no pieces the text is empty.
std::string TestoCasuale(std::mt19937_64& generatore) {
  // The `s` suffix on "\0" keeps the NUL as a one-character string; built from a plain literal,
  // the piece would be empty.
  static const std::vector<std::string> kPezzi = {
      "0",    "1",     "5",     "9",    "00",   "123", "98765432109876543210",
      "+",    "-",     ".",     "e",    "E",    "e-",  "E+",
      "e308", "e-308", "e-324", "e999", " ",    "  ",  "\t",
      "\n",   "\v",    "\f",    "\r",   "\r\n", "\0"s, "\x80",
      "\xff", "x",     "a",     ",",    "inf",  "nan", "0x",
      "_"};
  // Blanks and digits far more often than junk, so that texts hold many numbers.
  static const std::vector<std::string> kCifre = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const std::vector<std::string> kSpazi = {" ", "\n", "\t", "\v", "\f", "\r"};
  std::uniform_int_distribution<int> percentuale(0, 99);
  std::uniform_int_distribution<std::size_t> lunghezza(0, 80);
  std::string testo;
  const std::size_t pezzi = lunghezza(generatore);
  for (std::size_t i = 0; i < pezzi; ++i) {
    const int scelta = percentuale(generatore);
    // Out of 100 draws, 0-49 pick a digit, 50-87 a blank and 88-99 a piece of the grammar: 50%,
    // 38% and 12%.
    const auto& gruppo = scelta < 50 ? kCifre : scelta < 88 ? kSpazi : kPezzi;
    testo += gruppo[std::uniform_int_distribution<std::size_t>(0, gruppo.size() - 1)(generatore)];
  }
  return testo;
}

std::string ParolaCasuale(std::mt19937_64& generatore) {
  const auto scelta = generatore() % 1000;
  if (scelta < 600) {
    // The repeated empty entries are weights: three words in five have no sign.
    static const char* const kSegni[] = {"", "", "", "-", "+"};
    std::string parola = kSegni[static_cast<std::size_t>(generatore() % 5)] +
                         CifreCasuali(generatore, static_cast<std::size_t>(generatore() % 10));
    if (generatore() % 3 != 0) {
      parola += "." + CifreCasuali(generatore, static_cast<std::size_t>(generatore() % 10));
    }
    // With no digit on either side what is left is "", "-", "." or "+.", which is no number; "0"
    // takes its place, so that these plain words do not end the reading early.
    return parola.find_first_of("0123456789") == std::string::npos ? "0" : parola;
  }
  if (scelta < 800) {
    // From 2^53 - 999 to 2^53: adding two of the same sign already takes an integer sum past 2^53,
    // beyond which doubles no longer hold every integer.
    const std::uint64_t vicino = (std::uint64_t{1} << 53) - (generatore() % 1000);
    // The shift by 11 leaves 53 bits, so the other half of these integers are spread over [0,
    // 2^53), each of them exact as a double.
    return (generatore() % 3 == 0 ? "-" : "") +
           std::to_string(generatore() % 2 ? vicino : generatore() >> 11);
  }
  static const std::vector<std::string> kAltre = {"1e5",
                                                  "-2.5E-3",
                                                  "1-2",
                                                  "1..2",
                                                  "5.",
                                                  ".5",
                                                  "-0",
                                                  "00000000000000000000001",
                                                  "1+2",
                                                  "7e+0",
                                                  "+.5",
                                                  "-5.",
                                                  "0.1e1",
                                                  "1.e2",
                                                  "12345678901234567890"};
  // Drawn once in 1000 words, since what follows such a word goes unread: a text of 309 words
  // still has none of them about 73% of the time. A larger share would leave most of each text
  // untested.
  static const std::vector<std::string> kFermano = {"x",  "--1", "\x80", "\0"s,  ",5",
                                                    "e5", ".",   "-.e",  "123e", "1.5."};
  if (scelta < 999) {
    return kAltre[static_cast<std::size_t>(generatore() % kAltre.size())];
  }
  return kFermano[static_cast<std::size_t>(generatore() % kFermano.size())];
}

// Each case must give exactly one number that extraction accepts, because the test of long numbers
// requires the count to equal the numbers it joined. Hence each exponent is bounded or tied to the
// digits, so that no value overflows.
std::string NumeroLungo(std::mt19937_64& generatore) {
  const auto quanti = [&](std::size_t massimo) {
    return std::uniform_int_distribution<std::size_t>(1, massimo)(generatore);
  };
  switch (generatore() % 6) {
    case 0: {  // many digits, brought back near 1 by the exponent
      // The exponent equals the number of digits, so the value stays within [0, 1]: 742 with n = 3
      // is "742e-3", or 0.742. Without it, thousands of digits would exceed the largest double.
      const std::size_t n = quanti(5000);
      return CifreCasuali(generatore, n) + "e-" + std::to_string(n);
    }
    case 1: {  // a fraction of many zeros that the exponent cancels
      // The same `n` counts the zeros and sets the exponent: with n = 3 and digits 25,
      // "0.00025E+3" is 0.25.
      const std::size_t n = quanti(5000);
      return "0." + std::string(n, '0') + CifreCasuali(generatore, quanti(30)) + "E+" +
             std::to_string(n);
    }
    case 2:  // many leading zeros
      return "-" + std::string(quanti(5000), '0') + "." + CifreCasuali(generatore, quanti(20));
    case 3:  // an exponent of many digits
      // The zeros do not change the exponent, which is at most 299 and so within the range of a
      // double.
      return "1e" + std::string(quanti(5000), '0') + std::to_string(generatore() % 300);
    case 4:
      // Exponents here reach -399: from 7e-325 down the value rounds to zero, yet it still counts
      // as a number read.
      return "7e-" + std::string(quanti(5000), '0') + std::to_string(generatore() % 400);
    default: {  // an odd integer in [2^53, 2^54), halfway between two doubles, decided far in
      // The shifted draw is below 2^53, so it cannot disturb the top bit. Doubles in this range
      // are 2 apart, which puts every odd integer at a midpoint.
      const std::uint64_t meta = (std::uint64_t{1} << 53) | (generatore() >> 11) | 1;
      // Without the final 1 the tie goes to the even neighbour; with it the value is just above
      // the midpoint and rounds up. For 9007199254740993 the results are 9007199254740992 and
      // 9007199254740994, so a reader that drops the distant digit gets the wrong one.
      return std::to_string(meta) + "." + std::string(quanti(5000), '0') +
             (generatore() % 2 ? "1" : "");
    }
  }
}

std::string NumeroDiUnoStrumento(std::mt19937_64& generatore) {
  char testo[400];
  // Formats into the shared `testo` and returns a copy, so the buffer can be used again.
  const auto scrivi = [&](const char* formato, auto... valori) {
    std::snprintf(testo, sizeof testo, formato, valori...);
    return std::string(testo);
  };
  double valore;
  // Random bits make every binary exponent equally likely, subnormals included. One pattern in
  // 2048 is an infinity or a NaN, which would print as a word and not a number, so it is drawn
  // again.
  do {
    valore = std::bit_cast<double>(generatore());
  } while (!std::isfinite(valore));
  const int cifre = static_cast<int>(generatore() % 20);
  switch (generatore() % 9) {
    case 0:
      // `%e` counts the digits after the point, so `cifre` of 0-19 gives 1-20 significant ones.
      // With few digits a value near the top may round out of range: 1.7e308 with none prints
      // "2e+308".
      return scrivi(generatore() % 2 ? "%.*e" : "%.*E", cifre, valore);
    case 1:
      // `%g` counts all the significant digits, hence the 1 added.
      return scrivi("%.*g", cifre + 1, valore);
    case 2: {
      const auto fine = std::to_chars(testo, testo + sizeof testo, valore).ptr;
      // `to_chars` writes no terminating NUL, so the text must end at the pointer it returned.
      return std::string(testo, fine);
    }
    case 3:
      return scrivi("%.17g", std::uniform_real_distribution<double>(0, 1)(generatore));
    case 4:
      return scrivi("%.18e", std::uniform_real_distribution<double>(-1000, 1000)(generatore));
    case 5:
      // The value lies between 2^-40, about 9.09e-13, and 1. Even the smallest has 12 zeros after
      // the point, so the minimum of 15 decimals still shows three digits of it: 909.
      return scrivi("%.*f", 15 + cifre,
                    std::ldexp(0.5 + static_cast<double>(generatore() % 1000) / 2000,
                               -static_cast<int>(generatore() % 40)));
    case 6: {
      // 2^e plus an odd multiple of half its ulp, 2^(e - 53): a midpoint.
      const int e = 53 + static_cast<int>(generatore() % 11);
      // The top e - 52 bits, made odd, count half ulps: for e = 54 they give 1 or 3, and so 2^54 +
      // 2 or 2^54 + 6, between doubles 4 apart. Keep `e` within 53-63: 52 would shift by 64 bits,
      // which is undefined, and 64 would overflow the integer.
      const std::uint64_t meta = (std::uint64_t{1} << e) + ((generatore() >> (64 - (e - 52))) | 1) *
                                                               (std::uint64_t{1} << (e - 53));
      const std::uint64_t intero = meta + (generatore() % 3) - 1;  // or next to it
      const std::string cifreIntere = std::to_string(intero);
      if (generatore() % 2) {
        return cifreIntere;
      }
      // Same value with the point moved behind the first digit: 9007199254740993, of 16 digits,
      // becomes "9.007199254740993e+15".
      return cifreIntere.substr(0, 1) + "." + cifreIntere.substr(1) + "e+" +
             std::to_string(cifreIntere.size() - 1);
    }
    case 7: {
      // Several come in pairs around a limit: 2.4703282292062327e-324 is just under half the
      // smallest subnormal and rounds to zero, while the one ending in 8 rounds up to it;
      // 1.7976931348623157e308 is the largest double, and the one ending in 9 overflows.
      static const char* const kAiBordi[] = {"1e-342",
                                             "1e-343",
                                             "-1e-342",
                                             "4.9e-324",
                                             "2.4703282292062327e-324",
                                             "2.4703282292062328e-324",
                                             "1.7976931348623157e308",
                                             "1.7976931348623159e308",
                                             "1e309",
                                             "-1e309",
                                             "2.2250738585072011e-308",
                                             "2.2250738585072014e-308",
                                             "1e308",
                                             "9.9999999999999999e-343",
                                             "0e-999",
                                             "-0.0e+400",
                                             "1e+00000308",
                                             "1e-00000343"};
      return kAiBordi[generatore() % std::size(kAiBordi)];
    }
    default:
      return scrivi("%.*g", 17 + static_cast<int>(generatore() % 3),
                    std::uniform_real_distribution<double>(-1e6, 1e6)(generatore));
  }
}
