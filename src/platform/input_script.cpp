/*
 * Queues scripted events in batches: new events join the last batch, and each pump takes the
 * first.
 */
#include "platform/input_script.h"

InputScript& InputScript::NextPump() {
  // An empty script first gets a batch for the coming pump, so events added next arrive one pump
  // later.
  if (batches_.empty()) batches_.emplace_back();
  batches_.emplace_back();
  return *this;
}

InputScript& InputScript::Idle(int pumps) {
  for (int i = 0; i < pumps; ++i) NextPump();
  return *this;
}

InputScript& InputScript::Add(ScriptedEvent::Kind kind, int32_t a, int32_t b, std::string text) {
  if (batches_.empty()) batches_.emplace_back();
  batches_.back().push_back(ScriptedEvent{kind, a, b, std::move(text)});
  return *this;
}

InputScript& InputScript::ClickAt(int32_t x, int32_t y, int button) {
  MoveTo(x, y).ButtonDown(button);
  return NextPump().ButtonUp(button);
}

std::vector<ScriptedEvent> InputScript::TakeBatch() {
  // Runs before the emptiness test, so events it adds to an empty script arrive at this pump.
  if (pumpHandler_) pumpHandler_(*this);
  if (batches_.empty()) return {};
  std::vector<ScriptedEvent> batch = std::move(batches_.front());
  batches_.pop_front();
  return batch;
}
