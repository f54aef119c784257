// Closures and component ownership.
#include "formkit/Closure.h"
#include "formkit/Object.h"

#include <gtest/gtest.h>

#include <vector>

namespace formkit {
namespace {

// Keeps the senders of each method in its own list, so a test can tell which method a closure
// called.
class Recorder : public TObject {
 public:
  void OnEvent(TObject* sender) { senders.push_back(sender); }
  void OnOther(TObject* sender) { others.push_back(sender); }
  std::vector<TObject*> senders;
  std::vector<TObject*> others;
};

// The vtable and the field give this base a size, so Recorder sits at a nonzero offset inside
// DerivedRecorder.
struct OtherBase {
  virtual ~OtherBase() = default;
  int padding = 0;
};
// Recorder is not the first base, so its address differs from the object's.
class DerivedRecorder : public OtherBase, public Recorder {};

// A default closure is empty, false in a condition, and equal to another empty closure.
TEST(Closure, EmptyByDefault) {
  TNotifyEvent event;
  EXPECT_TRUE(event.IsEmpty());
  EXPECT_FALSE(event);
  EXPECT_TRUE(event == TNotifyEvent());
}

// Both calls land on first, in order. Passing &second only as the sender must not call second, and
// the other method is never reached.
TEST(Closure, CallsTheBoundMethodOfTheBoundObject) {
  Recorder first, second;
  TNotifyEvent event = Bind(&first, &Recorder::OnEvent);
  ASSERT_TRUE(event);
  event(nullptr);
  event(&second);
  EXPECT_EQ(first.senders, (std::vector<TObject*>{nullptr, &second}));
  EXPECT_TRUE(second.senders.empty());
  EXPECT_TRUE(first.others.empty());
}

// Closures are equal only when both the object and the method match. A bound closure never equals
// an empty one.
TEST(Closure, EqualOnlyForSameObjectAndMethod) {
  Recorder a, b;
  const struct {
    const char* name;
    TNotifyEvent left, right;
    bool equal;
  } cases[] = {
      {"same object and method", Bind(&a, &Recorder::OnEvent), Bind(&a, &Recorder::OnEvent), true},
      {"other object", Bind(&a, &Recorder::OnEvent), Bind(&b, &Recorder::OnEvent), false},
      {"other method", Bind(&a, &Recorder::OnEvent), Bind(&a, &Recorder::OnOther), false},
      {"bound and empty", Bind(&a, &Recorder::OnEvent), TNotifyEvent(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.name;
}

// Calling the copy must hand Recorder::OnEvent the Recorder part of derived, not the address of
// the whole object.
TEST(Closure, BaseMethodOfDerivedObjectAndCopiesReachTheSameTarget) {
  DerivedRecorder derived;
  TNotifyEvent original = Bind(&derived, &Recorder::OnEvent);
  TNotifyEvent copy = original;
  copy(nullptr);
  EXPECT_EQ(derived.senders, std::vector<TObject*>{nullptr});
  EXPECT_TRUE(copy == original);
}

// The handler writes Result into the caller's TMessage, so 41 + 1 = 42 is visible after the call.
TEST(Closure, WindowMethodPassesTheMessageByReference) {
  // Closures bind framework objects, which have a vtable.
  struct Handler : TObject {
    void Handle(TMessage& message) { message.Result = static_cast<LRESULT>(message.WParam) + 1; }
  } handler;
  TWndMethod method = Bind(&handler, &Handler::Handle);
  TMessage message{WM_USER, 41, 0, 0};
  method(message);
  EXPECT_EQ(message.Result, 42);
}

class Tracked : public TComponent {
 public:
  // The log is held by reference, so it has to outlive every Tracked object that writes to it.
  Tracked(TComponent* owner, std::vector<int>& log, int id) : TComponent(owner), m_log(log), m_id(id) {}
  ~Tracked() override { m_log.push_back(m_id); }

 private:
  std::vector<int>& m_log;
  int m_id;
};

// Component 0 owns 1, 2 and 3, and 2 owns 21. Deleting 0 logs 0 first, then its owned components
// go last-made first: 3, then 2 followed by its own 21, then 1. ComponentCount counts only the 3
// direct components.
TEST(Component, OwnerDeletesItsComponentsLastFirst) {
  std::vector<int> deleted;
  auto* owner = new Tracked(nullptr, deleted, 0);
  new Tracked(owner, deleted, 1);
  auto* middle = new Tracked(owner, deleted, 2);
  new Tracked(middle, deleted, 21);
  new Tracked(owner, deleted, 3);
  EXPECT_EQ(owner->ComponentCount(), 3);
  delete owner;
  // Each component's own destructor runs before it deletes what it owns.
  EXPECT_EQ(deleted, (std::vector<int>{0, 3, 2, 21, 1}));
}

// Deleting a component takes it out of its owner's list. The stack-held owner later deletes only
// the remaining second.
TEST(Component, DeletedComponentLeavesItsOwner) {
  std::vector<int> deleted;
  Tracked owner(nullptr, deleted, 0);
  auto* first = new Tracked(&owner, deleted, 1);
  auto* second = new Tracked(&owner, deleted, 2);
  delete first;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Component(0), second);
  EXPECT_EQ(second->Owner(), &owner);
}

}  // namespace
}  // namespace formkit
