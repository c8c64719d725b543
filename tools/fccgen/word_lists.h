#pragma once
// Built-in lists the licensees are made from: surnames, given names, streets,
// towns with their state and the first three digits of their zip codes.

#include <span>
#include <string_view>

namespace tovalin::fccgen {

struct Town {
  std::string_view name;
  std::string_view state;
  std::string_view zip3;
};

std::span<const std::string_view> Surnames();
std::span<const std::string_view> GivenNames();
std::span<const std::string_view> StreetNames();
std::span<const std::string_view> StreetSuffixes();
std::span<const Town> Towns();

// Club names are built from a pattern: '@' stands for a town, '#' for a surname.
std::span<const std::string_view> ClubPatterns();

// The call-sign district (0 to 9) of a state, as the digit of a newly issued call.
int CallDistrict(std::string_view state);

}  // namespace tovalin::fccgen
