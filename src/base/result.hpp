#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tessel {

// A value or an error, never an exception: failures in the core travel as values
// all the way to the command bridge, where they become the answer's text.
template <class T, class E = std::string>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  static Expected failure(E error) { return Expected(std::in_place_index<1>, std::move(error)); }

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  template <std::size_t I, class U>
  Expected(std::in_place_index_t<I> i, U&& u) : v_(i, std::forward<U>(u)) {}
  std::variant<T, E> v_;
};

struct Unit {};

template <class E = std::string>
using Status = Expected<Unit, E>;

template <class E>
Status<E> success() {
  return Status<E>(Unit{});
}

}  // namespace tessel
