/// How far a printer that counts the bytes of a ZPL picture in text (`^GFA`) reads its data: once it has all the bytes
/// that the header names, it reads what follows as commands, up to the next "^" or not. The raw command filter asks it,
/// so that such text after a picture cannot hide a command. Pure; any thread.
///
/// The data is hexadecimal, two digits a byte, with ZPL's compression: the letters G to Y repeat the digit after them 1
/// to 19 times and g to z 20 to 400 times, adding up; "," fills the rest of a row with zeros, "!" with ones, and ":"
/// repeats the row before. Or it is ":Z64:" or ":B64:", base 64 and ":" with a check of four hexadecimal digits, which
/// the printer reads whole. Line ends inside count for nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane::CountedGraphic {

/// The position in `data` just after the last character that a picture of `bytes` bytes, `bytesPerRow` a row, takes.
/// Nothing when the data is in no form of a picture, or runs short: a printer that counts would take the next
/// commands, or the next job, for the rest.
[[nodiscard]] std::optional<std::size_t> end(std::string_view data, std::size_t bytes, std::size_t bytesPerRow);

}
