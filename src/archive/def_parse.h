// The lookups on a tree of named values read from a sectioned definition file: elements with a name,
// a value word (an integer or a string) and children, and the file's top-level sections.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The unit named by the lookups' errors.
inline constexpr const char* kDefParseUnit = "defparse";

class DEFELEM {
 public:
  using Value = std::variant<int32_t, std::string>;
  static constexpr uint32_t kSection = 0x8;  // flag bit of a section, whose value word is its name

  DEFELEM() = default;
  DEFELEM(std::optional<std::string> name, Value value, uint32_t flags = 0)
      : name_(std::move(name)), value_(std::move(value)), flags_(flags) {}
  // A section: the flag set and the name kept in the value word.
  static std::unique_ptr<DEFELEM> MakeSection(std::string name);
  ~DEFELEM();
  DEFELEM(const DEFELEM&) = delete;
  DEFELEM& operator=(const DEFELEM&) = delete;

  // Appends a child, which the element then owns; answers it.
  DEFELEM* AddChild(std::unique_ptr<DEFELEM> child);

  // The first child, in order, whose name equals the given one in any case (unnamed children are
  // passed over), or null.
  DEFELEM* Find(std::string_view name) const;
  // As Find, raising the unit's ExceptionHandle when there is none.
  DEFELEM* GetName(std::string_view name) const;
  // The child at the index, counting from 0; raises when there is none (a negative index too).
  DEFELEM* GetArray(int32_t index) const;
  int32_t GetCount() const;

  const std::optional<std::string>& Name() const { return name_; }
  const Value& ValueWord() const { return value_; }
  // The integer of the value word, 0 when it holds a string.
  int32_t Int() const;
  // The string of the value word, null when it holds an integer.
  const std::string* Text() const { return std::get_if<std::string>(&value_); }
  uint32_t Flags() const { return flags_; }
  DEFELEM* NextSibling() const { return next_; }
  DEFELEM* FirstChild() const { return last_ ? last_->next_ : nullptr; }

 private:
  friend class DefParse;
  static DEFELEM* LinkAtEnd(DEFELEM*& last, DEFELEM* element);
  static void FreeList(DEFELEM*& last);

  DEFELEM* last_ = nullptr;  // tail of the circular child list; its next is the first child
  DEFELEM* next_ = nullptr;
  std::optional<std::string> name_;
  Value value_ = int32_t{0};
  uint32_t flags_ = 0;
};

class DefParse {
 public:
  DefParse() = default;
  ~DefParse();
  DefParse(const DefParse&) = delete;
  DefParse& operator=(const DefParse&) = delete;

  // Appends a top-level element (a section or not), which the file then owns; answers it.
  DEFELEM* Add(std::unique_ptr<DEFELEM> element);
  // The first section whose name (its value word, when that is a string) equals the given one in any
  // case; raises the unit's ExceptionHandle when there is none.
  DEFELEM* GetSection(std::string_view name) const;
  DEFELEM* First() const { return last_ ? last_->next_ : nullptr; }

 private:
  DEFELEM* last_ = nullptr;
};
