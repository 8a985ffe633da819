/*
 * Builds and reads the text names of show pictures, and searches for a seed that makes the show
 * begin with a given generator. One table of generators serves both directions: parsing accepts a
 * name found anywhere in it, while the seed search turns a random draw into a position in it. The
 * only state touched outside the arguments is that of the random numbers, which the seed search
 * borrows and puts back.
 */
#include "keep/picture_name.h"

#include <array>
#include <charconv>

#include "dos/place.h"
#include "dos/random.h"

namespace vf {
namespace {

// The order matters: a draw picks by position, so moving an entry changes which seeds lead to
// which generator.
constexpr std::array<const char*, 12> kShowGenerators = {"leafs",  "circ",   "zap2",  "circ",
                                                         "swirl2", "zappo",  "mix3",  "circ",
                                                         "circ",   "leafs2", "hoppy", "strange"};

bool known_generator(std::string_view name) {
  for (const char* g : kShowGenerators)
    if (name == g) return true;
  return false;
}

// A whole decimal number of digits only, at most `max`.
std::optional<unsigned> number(std::string_view digits, unsigned max) {
  unsigned v = 0;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  // The digit test above has already shut out signs and spaces; a number too large for unsigned
  // shows up in ec.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || end != digits.data() + digits.size() || v > max) return std::nullopt;
  return v;
}

}  // namespace

const char* show_generator_name(int which) {
  if (which < 1 || which > 12) return "";
  return kShowGenerators[static_cast<std::size_t>(which - 1)];
}

std::string picture_name(std::string_view generator, std::uint16_t seed, int width, int height) {
  std::string name = std::string(generator) + ":" + std::to_string(seed);
  if (width != 640 || height != 480)
    name += "@" + std::to_string(width) + "x" + std::to_string(height);
  return name;
}

std::string show_picture_name(const Place& place) {
  if (!place.clock) return place.routine;
  // A clock reading of 100000 gives the seed 34464 (100000 - 65536).
  const auto seed = static_cast<std::uint16_t>(*place.clock & 0xFFFF);
  if (place.width == 0) return picture_name(place.routine, seed);  // no size told
  return picture_name(place.routine, seed, place.width, place.height);
}

std::optional<PictureName> parse_picture_name(std::string_view text, std::string& error) {
  const std::size_t colon = text.find(':');
  const std::size_t at = text.find('@');
  const std::string_view generator = text.substr(0, colon);
  if (colon == std::string_view::npos || !known_generator(generator)) {
    error =
        "a generator of the show (leafs, circ, zap2, swirl2, zappo, mix3, leafs2, hoppy, "
        "strange), a colon and a seed from 0 to 65535";
    return std::nullopt;
  }
  // An '@' before the colon would have made the generator unknown, so here at > colon and the
  // length cannot wrap. In "circ:40417@800x600" colon is 4 and at is 10, which takes 5 characters
  // from index 5.
  const std::string_view seed_text = text.substr(
      colon + 1, at == std::string_view::npos ? std::string_view::npos : at - colon - 1);
  const auto seed = number(seed_text, 65535);
  if (!seed) {
    error = "a seed from 0 to 65535 after the colon";
    return std::nullopt;
  }
  PictureName name{std::string(generator), static_cast<std::uint16_t>(*seed)};
  if (at != std::string_view::npos) {
    const std::string_view size = text.substr(at + 1);
    const std::size_t x = size.find_first_of("xX");
    const auto w = x == std::string_view::npos ? std::nullopt : number(size.substr(0, x), 8192);
    const auto h = x == std::string_view::npos ? std::nullopt : number(size.substr(x + 1), 8192);
    if (!w || !h) {
      error = "a size WxH after the @";
      return std::nullopt;
    }
    name.width = static_cast<int>(*w);
    name.height = static_cast<int>(*h);
  }
  return name;
}

std::uint16_t start_seed_for(std::string_view generator) {
  const std::uint32_t saved = rand_state();
  std::uint16_t found = 0;
  // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop. A generator
  // that no seed draws leaves the result at 0.
  for (std::uint32_t s = 0; s <= 0xFFFF; ++s) {
    srand(static_cast<std::uint16_t>(s));
    if (generator == show_generator_name(random(12) + 1)) {
      found = static_cast<std::uint16_t>(s);
      break;
    }
  }
  set_rand_state(saved);
  return found;
}

}  // namespace vf
