/// Reads the arguments of a TSPL command as the printer reads them, for the raw command filter. The printer works out
/// an argument that is an expression (a name, a function such as GETSETTING$, an operator, strings joined) at the time
/// it prints, and so a label's text or number could hold what the printer knows, or a value that nobody checked. Where
/// a label states a value, this lets only a literal go: a number (with "mm" or "dot"), a string in quotes, or one of
/// the short option words of the two-dimensional codes. Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvane::TsplArguments {

/// Whether every argument of the command `word` (upper case) is a literal. `parameters`: what follows the word on its
/// line, without the line end.
[[nodiscard]] bool arePlain(std::string_view word, std::string_view parameters);

/// The labels that `PRINT m[,n]` prints: m sets of n copies. None when its arguments are not plain positive whole
/// numbers. Numbers too large to matter read as `tooMany`.
[[nodiscard]] std::optional<long long> printedBy(std::string_view parameters);

inline constexpr long long tooMany = 1'000'000'000;

/// The argument at `index` (from 0) between the commas that stand outside strings, blanks trimmed; none when there
/// are fewer.
[[nodiscard]] std::optional<std::string_view> argument(std::string_view parameters, std::size_t index);

/// What a number with its unit means: "4" in `plainUnit`, "100 mm", "812 dot". In dots of a head of `dotsPerInch`;
/// none when it is no plain number. Lengths too large to matter read as `tooMany`.
enum class Unit { inch, dot };
[[nodiscard]] std::optional<double> lengthInDots(std::string_view argument, Unit plainUnit, double dotsPerInch);

}
