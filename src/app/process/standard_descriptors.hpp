// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace potential {

// Makes descriptors 0, 1 and 2 valid where they are closed. Called first,
// before anything opens a file: otherwise the next file opened (the X
// connection, say) takes a standard descriptor's number, and a write meant
// for standard error lands in it.
//
// Standard input gets /dev/null, which reads as the end of input, as the
// closed descriptor did. Standard output and error get /dev/full, where
// every write fails as it did on the closed descriptor, so that text graphs
// nobody can read are still reported as not shown (/dev/null, where writes
// vanish, is taken when /dev/full is missing).
void open_missing_standard_descriptors();

}  // namespace potential
