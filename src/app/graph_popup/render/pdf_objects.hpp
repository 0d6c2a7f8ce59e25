// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The frame of a PDF file: numbered objects, streams, the cross-reference
// table of their byte offsets and the trailer.
namespace potential {

// A stream's bytes compressed for FlateDecode (zlib's format) at a zlib
// level; nothing where zlib cannot be had.
std::optional<std::string> deflated(std::string_view bytes, int level);

// A stream's data as a file holds it: compressed for FlateDecode, or not.
struct EncodedStream {
  std::string bytes;
  bool deflated = false;
};

// The bytes compressed where zlib is there, else as they are.
EncodedStream encoded_stream(std::string_view bytes, int level);

// A value as `digits` hexadecimal digits, capitals.
void append_hex(std::string& out, unsigned value, int digits);
// A character as UTF-16BE, in hexadecimal: four digits, or eight for a
// surrogate pair.
void append_utf16_hex(std::string& out, char32_t character);

// A PDF text string: literal where it is printable ASCII, else UTF-16BE
// with its byte order mark, as hexadecimal. Bytes that are not UTF-8
// stand for U+FFFD.
std::string pdf_text_string(std::string_view utf8);

class PdfDocument {
 public:
  PdfDocument();

  // A number for an object written later, so that objects can name each
  // other before they are written.
  int reserve();
  // The object's body: a dictionary, an array or a plain value.
  void add(int number, std::string_view body);
  // A stream with its dictionary's entries (without the brackets) and
  // its data, which the dictionary's /Length and /Filter describe.
  void addStream(int number, std::string_view entries, const EncodedStream& data);
  // The same, the data compressed quickly where zlib is there: a page of
  // a million points is tens of megabytes of figures.
  void addStream(int number, std::string_view entries, std::string_view data);

  // The file: every reserved object must have been added.
  std::string finish(int catalog, int info);

 private:
  std::string out_;
  std::vector<std::size_t> offsets_;  // by object number; 0 for the free head
};

}  // namespace potential
