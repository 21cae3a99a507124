// SPDX-License-Identifier: MIT
// Stand-in for the mean computation, linked with the real entry point in a
// test build: it fails with an exception that is not a TipoErrore.
#include <new>
#include <string>

#include "media.h"

double MediaDaFile(std::string) { throw std::bad_alloc(); }
