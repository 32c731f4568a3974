/*
 * Runs boxes and dialogs as loops nested in the game's own. RunModal stacks the body and disables
 * the window, then Loop alternates between taking input from messages_ and drawing through frame_
 * until the body, the script or a quit ends it. The rectangles, groups and textures kept for the
 * dialog host are separate state that the loop never touches.
 */
#include "platform/modal_loop.h"

#include <SDL.h>

#include "platform/dialog_host.h"
#include "platform/input_script.h"
#include "platform/quit_signal.h"
#include "platform/window_messages.h"
#include "platform/window_presenter.h"

ModalLoop::ModalLoop(WindowPresenter& screen, WindowMessages& messages, WindowFrame frame)
    : screen_(screen), messages_(messages), frame_(std::move(frame)) {}

void ModalLoop::RunModal(ModalBody& body) {
  running_.push_back(&body);
  messages_.SetEnabled(false);
  // The destructor also covers an exception out of Loop, and the flag keeps the cleanup from
  // running twice. With two bodies stacked, the inner one's exit leaves one in running_, so the
  // window stays disabled.
  struct Leave {
    ModalLoop& loop;
    bool left = false;
    void Now() {
      if (left) return;
      left = true;
      loop.running_.pop_back();
      loop.messages_.SetEnabled(loop.running_.empty());
      loop.screen_.RequestFrame();
    }
    ~Leave() { Now(); }
  } leave{*this};
  // One pass and what follows it outside the frame.
  auto pass = [&]() {
    bool done = frame_(&body);
    // AfterFrame stands first so that it still runs on the pass whose Frame answered true.
    return body.AfterFrame() || done;
  };
  Loop(body, pass);
  leave.Now();
  // One frame without the loop's window, after which the pointer is the game's again at once
  // (ImGui counts it over the window of the frame before).
  if (screen_.HasRenderer()) frame_(nullptr);
  messages_.ReleasePointer();
}

void ModalLoop::Loop(ModalBody& body, const std::function<bool()>& pass) {
  auto quitting = [this] { return QuitSignalled() || (quitCheck_ && quitCheck_()); };
  for (;;) {
    messages_.HandPendingClose();
    if (quitting()) {
      body.Interrupt();
      return;
    }
    InputScript* script = messages_.GetInputScript();
    bool complete = true;
    if (script) {
      // The script's driver may add events as it takes the batch; with none left, the loop ends
      // as closing it would.
      const bool pending = !script->Empty() || messages_.HasDeferred();
      messages_.StepVirtualClock();
      complete = messages_.Consume(true);
      // pending was read before the batch was taken, so the turn that consumes the last event
      // still gets its pass; the loop ends on a later, wholly empty turn.
      if (!pending && !messages_.BatchHadEvents() && script->Empty() && !messages_.HasDeferred()) {
        body.Abandon();
        if (screen_.HasRenderer()) frame_(&body);
        return;
      }
    } else {
      if (!messages_.HasDeferred()) messages_.AwaitEvent(50);
      complete = messages_.Consume(false);
    }
    // Taking messages may have cost the window its renderer, and a pass needs one to draw.
    if (!screen_.HasRenderer()) {
      body.Abandon();
      return;
    }
    if (pass()) return;
    // A key pressed and released within one batch is seen between its passes.
    while (!complete && !quitting()) {
      complete = messages_.Consume(false);
      if (pass()) return;
    }
  }
}

int ModalLoop::RunDialog(Dialog& dialog) {
  if (dialogHost_) return dialogHost_->Run(dialog);
  dialog.Init();
  return dialog.CloseResult();
}

void ModalLoop::ClearDialogRects() {
  dialogRects_.clear();
  dialogGroups_.clear();
}

void ModalLoop::NoteDialogRect(int id, int part, float left, float top, float right, float bottom) {
  // The casts cut toward zero, so 10.9 becomes 10; noting the same id and part again replaces the
  // rectangle.
  dialogRects_[{id, part}] = screen_.WindowRectToClient(Rect{int(left), int(top), int(right), int(bottom)});
}

void ModalLoop::NoteDialogGroup(const Rect& frame, const Rect& caption, int gapLeft, int gapRight) {
  DialogGroupBox box{screen_.WindowRectToClient(frame), screen_.WindowRectToClient(caption), 0, 0};
  int y = 0;
  screen_.WindowToClient(gapLeft, frame.top, &box.gapLeft, &y);
  screen_.WindowToClient(gapRight, frame.top, &box.gapRight, &y);
  dialogGroups_.push_back(box);
}

void* ModalLoop::DialogTexture(int id, const uint32_t* pixels, int width, int height) {
  if (!screen_.HasRenderer() || width <= 0 || height <= 0) return nullptr;
  // A reference into the map: a new id starts as null, and the texture created below is stored
  // through it.
  SDL_Texture*& texture = dialogTextures_[id];
  int w = 0, h = 0;
  if (texture && (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
    SDL_DestroyTexture(texture);
    texture = nullptr;
  }
  if (!texture)
    texture =
        SDL_CreateTexture(screen_.Renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, pixels, width * 4);
  return texture;
}

void ModalLoop::ForgetTextures() {
  // Call this while the renderer still exists, since SDL frees a renderer's textures with it and
  // these pointers would dangle.
  for (auto& [id, texture] : dialogTextures_) SDL_DestroyTexture(texture);
  dialogTextures_.clear();
}
