/*
 * Checks the intrusive lists: counting from either end, splicing in a chain, nested lists and
 * refused removals. Items know their owner and neighbours, so the tests read links from both the
 * list and the item. A counter shared by the test items shows whether deleting a list deletes what
 * it holds.
 */
#include "script/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Raises the shared counter while it exists, so the counter gives the number of items not yet
// destroyed.
struct Counted : LinkedItemB {
  explicit Counted(int* live) : live_(live) { ++*live_; }
  ~Counted() override { --*live_; }
  int* live_;
};

// A list that is itself counted and can be an item of another list.
struct CountedList : LinkedListB {
  explicit CountedList(int* live) : live_(live) { ++*live_; }
  ~CountedList() override { --*live_; }
  int* live_;
};

// Inserting before null appends, so the returned vector has the list's order. The list owns the
// items; the vector only points to them.
std::vector<LinkedItemB*> Fill(LinkedListB& list, int n, int* live) {
  std::vector<LinkedItemB*> items;
  for (int i = 0; i < n; ++i) {
    items.push_back(new Counted(live));
    list.Insert(nullptr, items.back());
  }
  return items;
}
}  // namespace

TEST(LinkedList, GetAtCountsFromEitherEnd) {
  int live = 0;
  LinkedListB one;
  auto single = Fill(one, 1, &live);
  EXPECT_EQ(one.GetAt(-1), single[0]);
  EXPECT_EQ(one.GetAt(0), single[0]);
  EXPECT_EQ(one.GetAt(1), nullptr);
  EXPECT_EQ(one.GetAt(-2), nullptr);

  LinkedListB list;
  auto items = Fill(list, 20, &live);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(list.GetAt(i), items[i]) << i;
    // Negative indexes count from the tail: -1 is the last of the 20 and -20 the first.
    EXPECT_EQ(list.GetAt(i - 20), items[i]) << i - 20;
  }
  EXPECT_EQ(list.GetAt(20), nullptr);
  EXPECT_EQ(list.GetAt(-21), nullptr);
  LinkedListB empty;
  EXPECT_EQ(empty.GetAt(0), nullptr);
  EXPECT_EQ(empty.GetAt(-1), nullptr);
}

TEST(LinkedList, ChainBeforeTheHeadBecomesTheHead) {
  int live = 0;
  LinkedList list;
  LinkedItem* old = new LinkedItem;
  list.InsertChain(nullptr, old);
  LinkedItem* a = new LinkedItem;
  LinkedItem* b = new LinkedItem;
  LinkedItem* c = new LinkedItem;
  a->ChainTo(b);
  b->ChainTo(c);
  // The whole chain a, b, c goes in before old, so the count rises by three to 4 and every item
  // gets the list as its owner.
  list.InsertChain(old, a);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Head(), a);
  EXPECT_EQ(list.Tail(), old);
  EXPECT_EQ(c->Next(), old);
  EXPECT_EQ(old->Previous(), c);
  for (LinkedItem* item : {a, b, c, old}) EXPECT_EQ(item->Owner(), &list);
  delete b;  // an item leaves its list when destroyed
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  (void)live;
}

TEST(LinkedList, DeletingAListOfListsDeletesTheTree) {
  int live = 0;
  auto* root = new CountedList(&live);
  for (int i = 0; i < 3; ++i) {
    auto* child = new CountedList(&live);
    Fill(*child, 4, &live);
    root->Insert(nullptr, child);
  }
  EXPECT_EQ(live, 1 + 3 + 12);
  // Deleting a child takes it out of the root and deletes its four items, so the count drops by
  // five, from 16 to 11.
  delete root->GetAt(1);
  EXPECT_EQ(root->Count(), 2);
  EXPECT_EQ(live, 1 + 2 + 8);
  delete root;
  EXPECT_EQ(live, 0);
}

TEST(LinkedList, RemoveRefusesForeignNullAndEmpty) {
  int live = 0;
  LinkedListB a, b;
  auto inA = Fill(a, 2, &live);
  Fill(b, 1, &live);
  // An item of another list is refused, and both lists keep their counts.
  EXPECT_EQ(b.Remove(inA[0]), nullptr);
  EXPECT_EQ(b.Remove(nullptr), nullptr);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(a.Remove(inA[0]), inA[0]);
  EXPECT_EQ(inA[0]->Owner(), nullptr);
  EXPECT_EQ(a.Head(), inA[1]);
  // A removed item has no owner any more, so the test must delete it itself.
  delete inA[0];
  a.Insert(nullptr, nullptr);  // a null item does nothing
  EXPECT_EQ(a.Count(), 1);

  LinkedList empty;
  LinkedItem loose;
  EXPECT_EQ(empty.Remove(&loose), nullptr);
}
