#pragma once
// Slot 0 of every framework class's table is the engine compiler's scalar deleting destructor:
// one unsigned flags argument, bit 0 set frees the memory, the result is the object's address.
// The classes declare no C++ virtual destructor (which would take two slots here); every class
// overrides the slot with DestroySelf, and objects are destroyed with DestroyObject only.

#include <new>

constexpr unsigned DELETE_FREE = 1;  // flags bit 0: free the memory after the destructor chain

// The body of a class's slot 0: runs T's destructor chain, then frees with T's deallocation
// (tracked blocks for classes that allocate there, the ordinary heap for records).
template <typename T>
void* DestroySelf(T* self, unsigned flags) {
  self->~T();
  if ((flags & DELETE_FREE) != 0) {
    if constexpr (requires { T::operator delete(self); }) {
      T::operator delete(self);
    } else {
      ::operator delete(self);
    }
  }
  return self;
}

// Destroys and frees a class object, instance or record through its table, as the engine does.
template <typename T>
void DestroyObject(T* object) {
  if (object != nullptr) object->ScalarDeletingDestructor(DELETE_FREE);
}

// Deleter for owning smart pointers of framework objects.
struct ObjectDeleter {
  template <typename T>
  void operator()(T* object) const {
    DestroyObject(object);
  }
};
