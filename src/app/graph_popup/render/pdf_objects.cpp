// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/graph_popup/render/pdf_objects.hpp"

#include <cstdint>
#include <cstdio>

#include "app/graph_popup/render/zlib_library.hpp"
#include "app/graph_popup/scene/font_face.hpp"

namespace potential {

namespace {

// A 64-bit FNV-1a hash, for the file's identifier: the same drawing
// gives the same file.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char byte : bytes) {
    // Where char is signed, a byte such as 0xE2 would otherwise be sign-extended and change the
    // upper bits of the hash, giving another identifier on another platform.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001B3u;
  }
  return hash;
}

}  // namespace

void append_hex(std::string& out, unsigned value, int digits) {
  static constexpr char hex_digits[] = "0123456789ABCDEF";
  // Goes from the highest digit down, so leading zeros are kept: 0x41 in four digits gives 0041.
  // Bits above the requested digits are dropped.
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out += hex_digits[(value >> shift) & 15];
  }
}

void append_utf16_hex(std::string& out, char32_t character) {
  if (character < 0x10000) {
    append_hex(out, static_cast<unsigned>(character), 4);
    return;
  }
  // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten bits give DE00.
  const char32_t above = character - 0x10000;
  append_hex(out, static_cast<unsigned>(0xD800 + (above >> 10)), 4);
  append_hex(out, static_cast<unsigned>(0xDC00 + (above & 0x3FF)), 4);
}

std::optional<std::string> deflated(std::string_view bytes, int level) {
  const ZlibLibrary* zlib = zlib_library();
  if (zlib == nullptr) {
    return std::nullopt;
  }
  // The bound covers the worst case, so the output always fits. compress reads size as the
  // capacity and replaces it with the length written, which the resize below relies on.
  uLongf size = zlib->compress_bound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  if (zlib->compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                     reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                     level) != Z_OK) {
    return std::nullopt;
  }
  packed.resize(size);
  return packed;
}

EncodedStream encoded_stream(std::string_view bytes, int level) {
  std::optional<std::string> packed = deflated(bytes, level);
  if (packed) {
    return {std::move(*packed), true};
  }
  // The false flag keeps addStream from declaring a filter over plain bytes.
  return {std::string(bytes), false};
}

std::string pdf_text_string(std::string_view utf8) {
  const std::u32string characters = utf8_characters(utf8);
  bool printable = true;
  for (const char32_t character : characters) {
    // One character outside the range, even a tab or newline, sends the whole string to the
    // hexadecimal form; an empty string stays literal as "()".
    printable = printable && character >= 0x20 && character < 0x7F;
  }
  std::string text;
  if (printable) {
    text += '(';
    for (const char32_t character : characters) {
      // Unescaped, these could end the literal early or alter what follows: a(b is written as
      // (a\(b).
      if (character == '(' || character == ')' || character == '\\') {
        text += '\\';
      }
      text += static_cast<char>(character);
    }
    text += ')';
    return text;
  }
  text += "<FEFF";
  for (const char32_t character : characters) {
    append_utf16_hex(text, character);
  }
  text += '>';
  return text;
}

// Slot 0 is taken at once, so the first reserved number is 1.
PdfDocument::PdfDocument() : offsets_(1, 0) {
  // A comment of bytes above 127 marks the file as binary for whatever
  // carries it.
  out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

int PdfDocument::reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfDocument::add(int number, std::string_view body) {
  // Recorded before the object's heading is appended, because the table must point at the number
  // that opens it. The index is unchecked, so number must come from reserve().
  offsets_[static_cast<std::size_t>(number)] = out_.size();
  out_ += std::to_string(number);
  out_ += " 0 obj\n";
  out_ += body;
  out_ += "\nendobj\n";
}

void PdfDocument::addStream(int number, std::string_view entries, const EncodedStream& data) {
  std::string body = "<< ";
  body += entries;
  if (!entries.empty()) {
    body += ' ';
  }
  // Counts the bytes as stored, after any compression, and leaves out the newline put before
  // endstream.
  body += "/Length " + std::to_string(data.bytes.size());
  if (data.deflated) {
    body += " /Filter /FlateDecode";
  }
  body += " >>\nstream\n";
  body += data.bytes;
  body += "\nendstream";
  add(number, body);
}

void PdfDocument::addStream(int number, std::string_view entries, std::string_view data) {
  addStream(number, entries, encoded_stream(data, Z_BEST_SPEED));
}

std::string PdfDocument::finish(int catalog, int info) {
  // Taken before the table is appended, since startxref must give the position of the word xref.
  const std::size_t table = out_.size();
  out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n";
  // Each entry exactly 20 bytes: the offset, the generation, in use or
  // free, and a two-byte end of line.
  out_ += "0000000000 65535 f \n";
  char entry[24];
  for (std::size_t number = 1; number < offsets_.size(); ++number) {
    // The file header is 15 bytes long, so the object added first gets 0000000015. The buffer
    // holds the 20 characters and the terminating null.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[number]);
    out_ += entry;
  }
  // The hash covers everything up to the trailer, which cannot be included because it holds the
  // result. A second pass over the same bytes from another start extends the identifier to 128
  // bits.
  const std::uint64_t first = fnv1a(out_, 0xCBF29CE484222325u);
  const std::uint64_t second = fnv1a(out_, first ^ 0x9E3779B97F4A7C15u);
  std::string id;
  for (const std::uint64_t part : {first, second}) {
    // append_hex takes an unsigned, so each 64-bit half is written as two groups of eight digits.
    append_hex(id, static_cast<unsigned>(part >> 32), 8);
    append_hex(id, static_cast<unsigned>(part & 0xFFFFFFFFu), 8);
  }
  out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
          std::to_string(catalog) + " 0 R /Info " + std::to_string(info) + " 0 R /ID [<" + id +
          "> <" + id + ">] >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  // out_ is a member, so without the move the whole file would be copied. The document is not to
  // be used afterwards.
  return std::move(out_);
}

}  // namespace potential
