/*
 * Checks the error paths: filling and throwing ExceptionHandle, debug output, and the assert and
 * error boxes. Message boxes are answered by a hook that records the texts and flags and returns a
 * chosen button, so no window opens. The hook is global, and a test that sets it takes it out
 * again at its end.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <string>

#include "base/debug.h"
#include "platform/message_box.h"
#include "support/test_support.h"

// Format writes the source, line, type and finished message into out. Clear then empties the two
// texts but leaves the line number, still 42.
TEST(ExceptionHandle, FormatFillsAndCopies) {
  ExceptionHandle e, out;
  e.SetSource("archive", 42).Format(out, 0, 0, "ArchiveOpen: File not found '%s'.", "x.saf");
  EXPECT_STREQ(out.source, "archive");
  EXPECT_EQ(out.line, 42);
  EXPECT_EQ(out.type, 0);
  EXPECT_STREQ(out.message, "ArchiveOpen: File not found 'x.saf'.");
  out.Clear();
  EXPECT_STREQ(out.source, "");
  EXPECT_STREQ(out.message, "");
  EXPECT_EQ(out.line, 42);
}

// The same limit holds for source and message, so one long text is passed as both.
TEST(ExceptionHandle, LongTextsAreCutWithoutSplittingCharacters) {
  // 254 ASCII bytes then a two-byte character: it does not fit in 255 bytes and must go whole.
  std::string text(254, 'a');
  text += "ソ";
  try {
    ThrowException(text.c_str(), 7, 1, "%s", text.c_str());
    FAIL();
  } catch (const ExceptionHandle& e) {
    EXPECT_EQ(std::string(e.message), std::string(254, 'a'));
    EXPECT_EQ(std::string(e.source), std::string(254, 'a'));
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.line, 7);
  }
}

TEST(DebugPrintf, GoesToTheSinkCutTo127Bytes) {
  DebugCapture capture;
  DebugPrintf("Load Start (number=%d)\n", 90);
  // The limit applies to the formatted result: 300 characters go in through %s and 127 arrive.
  DebugPrintf("%s", std::string(300, 'x').c_str());
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0], "Load Start (number=90)\n");
  EXPECT_EQ(capture.Lines()[1].size(), 127u);
}

// Owns copies of the texts, because the views given to the hook need not outlive the call.
struct BoxRecord {
  std::string text, caption;
  unsigned flags = 0;
};

TEST(AssertBox, TextsAndButtons) {
  BoxRecord box;
  // The hook captures this by reference, so assigning it later changes which button the next box
  // reports.
  int answer = IDIGNORE;
  SetMessageBoxHook([&](std::string_view t, std::string_view c, unsigned f) {
    box = {std::string(t), std::string(c), f};
    return answer;
  });
  AssertBox("alloc_size == 0", "main", 120, nullptr);
  EXPECT_EQ(box.text, "Assert(alloc_size == 0);\nFile main, line 120.");
  EXPECT_EQ(box.caption, "SORANAGI03");
  EXPECT_EQ(box.flags, unsigned(MB_ICONERROR | MB_ABORTRETRYIGNORE));

  AssertBox("BackLog", "script/scr_gui", 5, "ボイス番号が規定外です");
  EXPECT_EQ(box.text, "Assert(BackLog);\nFile script/scr_gui, line 5.  ボイス番号が規定外です");

  answer = IDRETRY;  // no debugger attached: returns
  AssertBox("x", "main", 1, nullptr);

  // Abort turns the assertion into an exception that carries the same text the box showed, whereas
  // Ignore and Retry return to the caller.
  answer = IDABORT;
  try {
    AssertBox("alloc_size == 0", "main", 120, nullptr);
    FAIL();
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.source, "misc");
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(std::string(e.message), "Assert(alloc_size == 0);\nFile main, line 120.");
  }
  // The hook refers to box and answer and must be gone before they are.
  SetMessageBoxHook(nullptr);
}

TEST(ErrorBox, FormatsIntoAnOkBox) {
  BoxRecord box;
  SetMessageBoxHook([&](std::string_view t, std::string_view c, unsigned f) {
    box = {std::string(t), std::string(c), f};
    return IDOK;
  });
  ErrorBox("そらなぎ３ Exception Error", "Type: %d\r\nLine: %d", 0, 12);
  EXPECT_EQ(box.text, "Type: 0\r\nLine: 12");
  EXPECT_EQ(box.caption, "そらなぎ３ Exception Error");
  EXPECT_EQ(box.flags, unsigned(MB_OK));
  SetMessageBoxHook(nullptr);
}

// The default button flag picks by position: the second of Yes/No is No, the third of
// Abort/Retry/Ignore is Ignore. Without a flag it is the first.
TEST(MessageBox, DefaultAnswers) {
  EXPECT_EQ(DefaultMessageBoxAnswer(MB_OK), IDOK);
  EXPECT_EQ(DefaultMessageBoxAnswer(MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(DefaultMessageBoxAnswer(MB_ABORTRETRYIGNORE | MB_DEFBUTTON3), IDIGNORE);
  EXPECT_EQ(DefaultMessageBoxAnswer(MB_OKCANCEL), IDOK);
}
