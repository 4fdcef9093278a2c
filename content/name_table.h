// A fixed list of names, each with the function that makes its content (pictures, sounds).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace content {

template <class Make> class NameTable {
public:
  void Add(std::string name, Make make) {
    names_.push_back(std::move(name));
    makers_.push_back(std::move(make));
  }
  /// Every name, in the order added.
  const std::vector<std::string>& Names() const { return names_; }
  /// The maker of that name; nullptr when there is none.
  const Make* Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return &makers_[i];
    return nullptr;
  }

private:
  std::vector<std::string> names_;
  std::vector<Make> makers_;
};

} // namespace content
