#pragma once
// One visitor made of several lambdas, for std::visit over the option table's fields.

namespace sandbox {

template <typename... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <typename... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace sandbox
