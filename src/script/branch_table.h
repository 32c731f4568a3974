// The branch table: 20 default lines, then blocks that choose a label by a key and conditions on
// script variables. The reader and the evaluator are TextScript::LoadIvTable and EvalIvBranch.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "script/linked_list.h"

// One of the first 20 lines: a label name and the rest of the line.
class IvDefault : public LinkedItemB {
 public:
  std::string name;  // upper-cased
  std::string rest;
};

// Operators as stored; anything else makes a condition false.
enum IvOperator : char {
  IV_NONE = 0,
  IV_EQUAL = '=',
  IV_GREATER = '>',
  IV_GREATER_EQUAL = ']',
  IV_LESS = '<',
  IV_LESS_EQUAL = '[',
  IV_NOT_EQUAL = '!',
};

struct IvCondition {
  std::string left;  // a name (upper-cased) or an unsigned decimal number
  std::string right;
  char op = IV_NONE;

  // Operands are literals when they start with a digit, else integer variables (missing ones 0).
  bool Holds() const;
};

class IvBranch : public LinkedItemB {
 public:
  static constexpr int kMaxConditions = 8;

  int32_t key = 0;
  std::string label;  // upper-cased
  int32_t conditionCount = 0;
  std::array<IvCondition, kMaxConditions> conditions;

  bool Holds() const;
};

// A name list whose items are all of one class.
template <typename Entry>
class TypedListB : public LinkedListB {
 public:
  Entry* First() const { return static_cast<Entry*>(Head()); }
  static Entry* After(const Entry* item) { return static_cast<Entry*>(item->Next()); }
  Entry* At(int32_t index) const { return static_cast<Entry*>(GetAt(index)); }
};

using IvDefaultList = TypedListB<IvDefault>;
using IvBranchList = TypedListB<IvBranch>;
