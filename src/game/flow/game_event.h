#pragma once
// GameEvent: an ordered list of (component, operation) handlers. The list is a value: subscribing
// or removing builds a new list, so a raise under way keeps calling the list it started with.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

template <class... Args>
class GameEvent {
 public:
  template <class C>
  void Subscribe(C* receiver, void (C::*op)(Args...)) {
    auto next = std::make_shared<std::vector<Handler>>(*list_);
    next->push_back(Make(receiver, op));
    list_ = std::move(next);
  }

  // Takes out the last entry equal to (receiver, op); nothing when there is none.
  template <class C>
  void Unsubscribe(C* receiver, void (C::*op)(Args...)) {
    const Key key = KeyOf(receiver, op);
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].key == key) {
        auto next = std::make_shared<std::vector<Handler>>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = std::move(next);
        return;
      }
    }
  }

  void Raise(Args... args) const {
    const auto snapshot = list_;  // handlers may subscribe or remove while we run
    for (const Handler& h : *snapshot)
      if (h.alive && h.alive->alive) h.call(args...);  // a destroyed receiver is skipped
  }

  size_t Count() const { return list_->size(); }
  template <class C>
  size_t CountOf(const C* receiver) const {
    size_t n = 0;
    for (const Handler& h : *list_) n += h.key.receiver == receiver;
    return n;
  }

 private:
  struct Key {
    const void* receiver = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> op{};
    bool operator==(const Key&) const = default;
  };
  struct Handler {
    Key key;
    std::shared_ptr<engine::LifeToken> alive;
    std::function<void(Args...)> call;
  };

  template <class C>
  static Key KeyOf(const C* receiver, void (C::*op)(Args...)) {
    static_assert(sizeof(op) <= sizeof(Key::op));
    Key k;
    k.receiver = static_cast<const void*>(receiver);
    std::memcpy(k.op.data(), &op, sizeof(op));
    return k;
  }
  template <class C>
  static Handler Make(C* receiver, void (C::*op)(Args...)) {
    Handler h;
    h.key = KeyOf(receiver, op);
    h.alive = receiver->Life();
    h.call = [receiver, op](Args... a) { (receiver->*op)(a...); };
    return h;
  }

  std::shared_ptr<const std::vector<Handler>> list_ = std::make_shared<const std::vector<Handler>>();
};

}  // namespace game
