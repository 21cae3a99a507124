// SPDX-License-Identifier: MIT
// Random texts and numbers for the differential tests of the reader, each
// drawn from the generator it is given, so that a seed replays a test.
#ifndef GENERATORI_H
#define GENERATORI_H

#include <cstddef>
#include <random>
#include <string>

// `n` decimal digits, each as likely as the others.
std::string CifreCasuali(std::mt19937_64& generatore, std::size_t n);

// Random texts from pieces chosen to hit the edges of the grammar.
std::string TestoCasuale(std::mt19937_64& generatore);

// A word of a kind picked at random: mostly plain numbers of every shape the
// 64-byte windows read (signs, 0-16 digits each side of a point), integers
// near 2^53 that take the integer sum across it, and now and then a word
// that the windows leave to the token scan (exponents, more digits, "1-2",
// "1..2") or, rarely, one that stops reading.
std::string ParolaCasuale(std::mt19937_64& generatore);

// A valid number of a kind picked at random, most often thousands of
// characters long, far longer than the blocks it is read in.
std::string NumeroLungo(std::mt19937_64& generatore);

// A number as numerical tools write it: any double (subnormals and the
// largest included) in scientific or general notation with 1-20 significant
// digits, the shortest text that reads back, %.17g of [0, 1), numpy's %.18e,
// fixed notation with many leading zeros; or an integer of 17-20 digits
// exactly halfway between two doubles, or next to one, also written with an
// exponent; or one of the values at the ends of the range.
std::string NumeroDiUnoStrumento(std::mt19937_64& generatore);

#endif
