// "Did you mean" suggestions: the known name closest to a mistyped one, for
// commands, options, JSON members, XML elements and attributes alike.

#ifndef TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_H_
#define TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_H_

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace tessel::cli {

// The number of single-character insertions, deletions, substitutions and
// swaps of two neighbours that turn `a` into `b`, ASCII letters compared
// without case ("nmae" -> "name" is 1).
std::size_t EditDistance(std::string_view a, std::string_view b);

// The known name nearest to `name`, or nullopt when none is near enough to
// be a likely typo: at most one edit for names of up to five characters,
// two up to eight, three beyond. Among equally near names the first wins.
// `name` itself is never suggested.
std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::span<const std::string_view> known);
std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::initializer_list<std::string_view> known);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_H_
