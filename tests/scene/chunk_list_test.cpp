/*
 * Builds record buffers by hand, parses them into a ChunkList and checks the chunks, their order
 * and the return value. Parse answers 1 when the records fill the buffer exactly and 0 when the
 * last one is cut short, keeping the good ones before it. Other tests add chunks directly and
 * check tag lookup, linking and the summing callback.
 */
#include "scene/chunk_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record: tag, size little-endian, data.
void Record(std::vector<uint8_t>& out, const char (&tag)[5], const std::vector<uint8_t>& data, uint32_t size) {
  // Only the four tag characters are written, not the terminator. The size is passed apart from
  // the data so that a test can make a record lie about its length; 3 becomes the bytes 03 00 00
  // 00.
  out.insert(out.end(), tag, tag + 4);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
  out.insert(out.end(), data.begin(), data.end());
}
void Record(std::vector<uint8_t>& out, const char (&tag)[5], const std::vector<uint8_t>& data) {
  Record(out, tag, data, uint32_t(data.size()));
}

std::vector<std::string> Tags(const ChunkList& list) {
  std::vector<std::string> out;
  // Takes exactly four bytes, as a tag has no terminator of its own.
  for (Chunk* c = list.First(); c; c = c->next) out.emplace_back(c->tag, 4);
  return out;
}

TEST(ChunkList, ParseCopiesEachRecord) {
  std::vector<uint8_t> buffer;
  Record(buffer, "HEAD", {1, 2, 3});
  Record(buffer, "NONE", {});
  Record(buffer, "BODY", {9});
  ChunkList list;
  EXPECT_EQ(list.Parse(buffer.data(), buffer.size()), 1);
  EXPECT_EQ(Tags(list), (std::vector<std::string>{"HEAD", "NONE", "BODY"}));
  Chunk* head = list.Find("HEAD");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->size, 3u);
  EXPECT_EQ(std::vector<uint8_t>(head->data.get(), head->data.get() + 3), (std::vector<uint8_t>{1, 2, 3}));
  // The first record's data starts at offset 8, after four tag bytes and four size bytes.
  EXPECT_NE(head->data.get(), buffer.data() + 8) << "a copy";
  Chunk* none = list.Find("NONE");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->size, 0u);
  EXPECT_EQ(none->data, nullptr);
}

TEST(ChunkList, RecordsRunningPastTheBufferEndTheList) {
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;  // after one good record
    int answer;
  };
  std::vector<uint8_t> past;
  Record(past, "LONG", {1, 2}, 3);
  std::vector<uint8_t> huge;
  // After the 9-byte good record this data starts at offset 17, and 17 + 0xFFFFFFFF wraps to 16 in
  // 32 bits, which would look as if it fitted the 19-byte buffer.
  Record(huge, "HUGE", {1, 2}, 0xFFFFFFFF);
  const Case cases[] = {
      {"nothing more", {}, 1},      {"size past the data", past, 0},
      {"size near 4 GiB", huge, 0}, {"short header", {'T', 'A', 'I', 'L', 0, 0, 0}, 0},
      {"one byte", {'T'}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer;
    Record(buffer, "GOOD", {7});
    buffer.insert(buffer.end(), c.tail.begin(), c.tail.end());
    ChunkList list;
    EXPECT_EQ(list.Parse(buffer.data(), buffer.size()), c.answer) << c.what;
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"GOOD"})) << c.what;
  }
  ChunkList empty;
  EXPECT_EQ(empty.Parse(nullptr, 0), 1);
  EXPECT_EQ(empty.First(), nullptr);
}

TEST(ChunkList, FindComparesFourCharactersAsStrncmp) {
  ChunkList list;
  Chunk* full = list.AddChunk("ABCD");
  Chunk* shortTag = list.AddChunk("AB");
  Chunk* longer = list.AddChunk("WXYZ123");
  struct Case {
    const char* tag;
    const Chunk* expected;
  };
  // ABCDE finds ABCD because the fifth character is not compared, but A does not find AB, since
  // its terminator differs from B. A null tag finds nothing.
  const Case cases[] = {
      {"ABCD", full}, {"ABCDE", full},   {"AB", shortTag},   {"WXYZ", longer},
      {"A", nullptr}, {"abcd", nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(list.Find(c.tag), c.expected) << (c.tag ? c.tag : "null");
  EXPECT_EQ(std::string(shortTag->tag, 4), std::string("AB\0\0", 4));
  EXPECT_EQ(std::string(longer->tag, 4), "WXYZ");
}

TEST(ChunkList, AppendAndSum) {
  ChunkList list;
  list.AddChunk("ONE");
  auto made = std::make_unique<Chunk>();
  made->size = 5;
  // Left as it is, this link would make every walk of the list endless.
  made->next = made.get();  // whatever it pointed at, the list ends with it
  Chunk* appended = made.get();
  list.Append(std::move(made));
  list.AddChunk("TRE")->size = 7;
  EXPECT_EQ(appended->next, list.Find("TRE"));
  auto size = [](Chunk* c, void* data) { return int(c->size) * *static_cast<int*>(data); };
  int factor = 2;
  // The chunk ONE has size 0, so the sum is (0 + 5 + 7) * 2 = 24.
  EXPECT_EQ(list.Sum(size, &factor), 24);
  EXPECT_EQ(list.Sum(nullptr, &factor), 0);
  // Apply covers the given chunk alone: 5 * 2 = 10, although TRE follows it.
  EXPECT_EQ(ChunkList::Apply(size, appended, &factor), 10);
  EXPECT_EQ(ChunkList::Apply(nullptr, appended, &factor), 0);
}

TEST(ChunkList, ALongListIsFreed) {
  std::vector<uint8_t> buffer;
  // Enough chunks that freeing them by one nested call each could run out of stack.
  for (int i = 0; i < 100000; ++i) Record(buffer, "ITEM", {});
  ChunkList list;
  EXPECT_EQ(list.Parse(buffer.data(), buffer.size()), 1);
}

}  // namespace
