// "Did you mean" suggestions: the known name closest to a mistyped one, for
// commands, options, JSON members, XML elements and attributes alike, and
// the words every message gives it in.

#ifndef TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_DID_YOU_MEAN_H_
#define TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_DID_YOU_MEAN_H_

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessel::cli {

// The number of single-character insertions, deletions, substitutions and
// swaps of two neighbours that turn `a` into `b`, ASCII letters compared
// without case ("nmae" -> "name" is 1).
std::size_t EditDistance(std::string_view a, std::string_view b);

// EditDistance(a, b) when it is at most `limit`, else limit + 1; costs
// about (limit + 1) rows of the table when a and b differ early, and
// nothing when their lengths differ by more than `limit`.
std::size_t EditDistanceWithin(std::string_view a, std::string_view b, std::size_t limit);

// The distance of `candidate` from `name` when `candidate` is near enough
// to be what a mistyped `name` meant: at most one edit for names of up to
// five characters, two up to eight, three beyond, and fewer than `name`
// has characters; letter case alone counts 0. Nullopt when it is farther,
// or equal to `name`.
std::optional<std::size_t> NearMissDistance(std::string_view name, std::string_view candidate);

// The known name nearest to `name` by NearMissDistance, or nullopt when
// none is near. Among equally near names the first wins.
std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::span<const std::string_view> known);
std::optional<std::string_view> ClosestName(std::string_view name,
                                            std::initializer_list<std::string_view> known);

// `; did you mean "NAME"?`, the tail of a message about a mistyped name, or
// empty without a suggestion. NAME stands as it is, in double quotes, as the
// messages quote the names they are about.
std::string DidYouMean(std::optional<std::string_view> suggestion);

}  // namespace tessel::cli

#endif  // TESSEL_TOOLS_TESSEL_DID_YOU_MEAN_DID_YOU_MEAN_H_
