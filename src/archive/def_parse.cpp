/*
 * Keeps ordered trees of elements in circular singly linked lists, each known only by its tail, so
 * that appending and reaching the first element both take one step. Elements come in as unique_ptr
 * and are released into a list, whose holder deletes them in its destructor. Lookups walk from the
 * tail's next element round to the same place; Find answers null on a miss, while the Get lookups
 * raise.
 */
#include "archive/def_parse.h"

#include "base/error.h"
#include "platform/sjis.h"

// Links an element at the end of a circular list given by its tail.
DEFELEM* DEFELEM::LinkAtEnd(DEFELEM*& last, DEFELEM* element) {
  // The new element takes over the old tail's link to the first one, so this must come before that
  // link is overwritten; alone, it points to itself.
  element->next_ = last ? last->next_ : element;
  if (last) last->next_ = element;
  last = element;
  return element;
}

std::unique_ptr<DEFELEM> DEFELEM::MakeSection(std::string name) {
  return std::make_unique<DEFELEM>(std::nullopt, Value(std::move(name)), kSection);
}

// Deletes every element of a circular list, without recursion along the list.
void DEFELEM::FreeList(DEFELEM*& last) {
  if (!last) return;
  DEFELEM* e = last->next_;
  // Cutting the ring at its tail gives the loop a null to end on. Each delete frees that element's
  // own children through its destructor, so recursion goes only as deep as the nesting.
  last->next_ = nullptr;
  last = nullptr;
  while (e) {
    DEFELEM* after = e->next_;
    delete e;
    e = after;
  }
}

DEFELEM::~DEFELEM() { FreeList(last_); }

DEFELEM* DEFELEM::AddChild(std::unique_ptr<DEFELEM> child) {
  if (!child) return nullptr;
  return LinkAtEnd(last_, child.release());
}

DEFELEM* DEFELEM::Find(std::string_view name) const {
  if (!last_) return nullptr;
  DEFELEM* e = last_->next_;
  do {
    if (e->name_ && SjisEqualNoCase(*e->name_, name)) return e;
    e = e->next_;
  } while (e != last_->next_);
  return nullptr;
}

DEFELEM* DEFELEM::GetName(std::string_view name) const {
  if (DEFELEM* e = Find(name)) return e;
  ThrowException(kDefParseUnit, 39, 0, "DEFELEM::GetName - Illegal Name %.*s -", int(name.size()), name.data());
}

DEFELEM* DEFELEM::GetArray(int32_t index) const {
  if (index >= 0 && index < GetCount()) {
    DEFELEM* e = last_->next_;
    for (int32_t i = 0; i < index; ++i) e = e->next_;
    return e;
  }
  ThrowException(kDefParseUnit, 55, 0, "DEFELEM::GetArray - Illegal Index %d -", index);
}

int32_t DEFELEM::GetCount() const {
  if (!last_) return 0;
  int32_t count = 0;
  // Counting may start at the tail, as order does not matter; a single element links to itself and
  // counts 1.
  const DEFELEM* e = last_;
  do {
    ++count;
    e = e->next_;
  } while (e != last_);
  return count;
}

int32_t DEFELEM::Int() const {
  const int32_t* v = std::get_if<int32_t>(&value_);
  return v ? *v : 0;
}

DefParse::~DefParse() { DEFELEM::FreeList(last_); }

DEFELEM* DefParse::Add(std::unique_ptr<DEFELEM> element) {
  if (!element) return nullptr;
  return DEFELEM::LinkAtEnd(last_, element.release());
}

DEFELEM* DefParse::GetSection(std::string_view name) const {
  if (last_) {
    DEFELEM* e = last_->next_;
    do {
      // A section whose value word is an integer has no name to compare.
      const std::string* text = e->Text();
      if ((e->flags_ & DEFELEM::kSection) && text && SjisEqualNoCase(*text, name)) return e;
      e = e->next_;
    } while (e != last_->next_);
  }
  ThrowException(kDefParseUnit, 424, 0, "DefParse::GetSection - Illegal Section %.*s -", int(name.size()), name.data());
}
