/*
 * Builds DEFELEM trees by hand, without parsing text, and checks how elements and sections are
 * found, counted and freed. AddChild and Add take ownership and return a plain pointer, which the
 * tests keep to compare with lookup results. A failed GetArray, GetName or GetSection throws an
 * ExceptionHandle, whose source, line and message are all compared; Find returns null instead.
 */
#include "archive/def_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "base/error.h"

namespace {

// The default value is the integer 0, for tests where just the name matters.
std::unique_ptr<DEFELEM> Named(const char* name, DEFELEM::Value value = int32_t{0}) {
  return std::make_unique<DEFELEM>(std::string(name), std::move(value));
}
std::unique_ptr<DEFELEM> Unnamed(DEFELEM::Value value) { return std::make_unique<DEFELEM>(std::nullopt, value); }

// The error a lookup raised, or an empty record when it raised none.
ExceptionHandle Raised(const std::function<void()>& lookup) {
  // Copies the handle out so that its fields can be checked after the throw. If nothing is raised,
  // the empty record fails the caller's comparison of the source.
  try {
    lookup();
  } catch (const ExceptionHandle& e) {
    return e;
  }
  return {};
}

TEST(DefElem, FindPassesOverUnnamedChildrenAndIgnoresCase) {
  DEFELEM parent;
  parent.AddChild(Unnamed(std::string("eye_anim")));  // a value, not a name: never found
  // Two children match "eye_anim" when case is ignored; the first one added must win.
  DEFELEM* first = parent.AddChild(Named("Eye_Anim", 1));
  parent.AddChild(Named("eye_anim", 2));
  parent.AddChild(Named("mouth_anim", 3));
  struct Case {
    const char* name;
    const DEFELEM* expected;
  };
  // Index 3 is mouth_anim because the unnamed child counts as index 0. "anim" shows that part of a
  // name is no match, and "" that an empty query does not hit the unnamed child.
  const Case cases[] = {
      {"eye_anim", first}, {"EYE_ANIM", first}, {"MOUTH_anim", parent.GetArray(3)}, {"anim", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parent.Find(c.name), c.expected) << c.name;
    // GetName is skipped for names that are not there, because it raises an error where Find gives
    // null.
    if (c.expected) {
      EXPECT_EQ(parent.GetName(c.name), c.expected) << c.name;
    }
  }
  EXPECT_EQ(DEFELEM().Find("eye_anim"), nullptr);
}

TEST(DefElem, GetArrayCountsFromTheFirstChild) {
  DEFELEM one;
  DEFELEM* only = one.AddChild(Unnamed(7));
  EXPECT_EQ(one.GetCount(), 1);
  EXPECT_EQ(one.GetArray(0), only);
  DEFELEM three;
  for (int32_t v : {10, 20, 30}) three.AddChild(Unnamed(v));
  EXPECT_EQ(three.GetCount(), 3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(three.GetArray(i)->Int(), 10 * (i + 1));
  // The last child links back to the first, so a walk over siblings has to stop at the first child
  // again and not wait for null.
  EXPECT_EQ(three.FirstChild(), three.GetArray(0));
  EXPECT_EQ(three.GetArray(2)->NextSibling(), three.GetArray(0)) << "the list is circular";
  EXPECT_EQ(DEFELEM().GetCount(), 0);
}

TEST(DefElem, MissingElementsRaiseTheirErrors) {
  DEFELEM one;
  one.AddChild(Unnamed(7));
  DEFELEM none;
  struct Case {
    const char* what;
    // Kept as a callable so that the throw happens inside Raised and not while the table is built.
    std::function<void()> lookup;
    int32_t line;
    const char* message;
  };
  const Case cases[] = {
      {"index past the end", [&] { one.GetArray(1); }, 55, "DEFELEM::GetArray - Illegal Index 1 -"},
      {"negative index", [&] { one.GetArray(-1); }, 55, "DEFELEM::GetArray - Illegal Index -1 -"},
      {"no children", [&] { none.GetArray(0); }, 55, "DEFELEM::GetArray - Illegal Index 0 -"},
      {"unknown name", [&] { one.GetName("anim_tex"); }, 39, "DEFELEM::GetName - Illegal Name anim_tex -"},
  };
  for (const Case& c : cases) {
    ExceptionHandle e = Raised(c.lookup);
    EXPECT_STREQ(e.source, "defparse") << c.what;
    EXPECT_EQ(e.line, c.line) << c.what;
    EXPECT_STREQ(e.message, c.message) << c.what;
  }
}

TEST(DefElem, ValueWordHoldsAnIntegerOrAString) {
  DEFELEM number(std::nullopt, -5);
  DEFELEM text(std::nullopt, std::string("abc"));
  // Asking for the other kind is no error: Text gives null on a number, and Int gives 0 on a
  // string.
  EXPECT_EQ(number.Int(), -5);
  EXPECT_EQ(number.Text(), nullptr);
  ASSERT_NE(text.Text(), nullptr);
  EXPECT_EQ(*text.Text(), "abc");
  EXPECT_EQ(text.Int(), 0);
}

TEST(DefParse, GetSectionFindsSectionsByTheirValueWord) {
  DefParse file;
  file.Add(Named("ANIM", std::string("ANIM")));                              // not a section
  file.Add(std::make_unique<DEFELEM>(std::nullopt, 42, DEFELEM::kSection));  // a section without a name
  DEFELEM* anim = file.Add(DEFELEM::MakeSection("Anim"));
  file.Add(DEFELEM::MakeSection("ANIM"));
  DEFELEM* other = file.Add(DEFELEM::MakeSection("face"));
  // Both spellings find the section added first, "Anim", although a later one is spelled exactly
  // "ANIM".
  EXPECT_EQ(file.GetSection("anim"), anim);
  EXPECT_EQ(file.GetSection("ANIM"), anim);
  EXPECT_EQ(file.GetSection("FACE"), other);
  // The section that holds the integer 42 is not found by the text "42"; only string values are
  // compared.
  ExceptionHandle e = Raised([&] { file.GetSection("42"); });
  EXPECT_STREQ(e.source, "defparse");
  EXPECT_EQ(e.line, 424);
  EXPECT_STREQ(e.message, "DefParse::GetSection - Illegal Section 42 -");
  e = Raised([] { DefParse().GetSection("ANIM"); });
  EXPECT_EQ(e.line, 424);
}

TEST(DefParse, DeepAndLongTreesAreFreed) {
  DefParse file;
  DEFELEM* section = file.Add(DEFELEM::MakeSection("ANIM"));
  DEFELEM* entries = section->AddChild(Named("eye_anim"));
  // The tree is freed when the test ends. With 10000 siblings, a destructor that recursed from one
  // to the next would need as many stack frames.
  for (int i = 0; i < 10000; ++i) entries->AddChild(Unnamed(i));
  EXPECT_EQ(entries->GetCount(), 10000);
  EXPECT_EQ(entries->GetArray(9999)->Int(), 9999);
}

}  // namespace
