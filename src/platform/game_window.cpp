/*
 * Runs the window's pumps and makes its frames. A pump lets messages_ turn input into messages,
 * then Render builds an ImGui frame (NewImGuiFrame, the modal bodies, EndImGuiFrame), draws it
 * over the game's picture in DrawScene and presents it. Create comes before CreateRenderer, and
 * without a renderer Render does nothing. EndImGuiFrame can ask for the same frame again after the
 * font grew, which is why the frame loops allow two passes.
 */
#include "platform/game_window.h"

#include <SDL.h>

#include "platform/imgui_renderer.h"

// The parts are handed one another here in the order the class declares them, which is also their
// order of construction. The lambda lets the modal loop draw frames with its body through Render.
GameWindow::GameWindow()
    : bar_(screen_),
      messages_(screen_, imgui_, bar_),
      modal_(screen_, messages_, [this](ModalBody* body) { return Render(body); }) {}

GameWindow& GameWindow::Get() {
  // Allocated once and not deleted, so no destructor of the window runs at program exit; Destroy
  // does the teardown.
  static GameWindow* window = new GameWindow;
  return *window;
}

bool GameWindow::Create(std::string_view titleCp932, int clientWidth, int clientHeight, Menu* menu,
                        WindowProcedure* procedure) {
  if (screen_.Exists()) return false;
  if (!screen_.StartVideo(clientWidth, clientHeight)) return false;
  messages_.Open(procedure);

  // The bar's height is passed to screen_.Open below, so ImGui and the bar are set up before the
  // window opens.
  imgui_.Create();
  bar_.Open(menu);

  if (!screen_.Open(titleCp932, menu ? bar_.MenuBarHeight() : 0)) {
    imgui_.Destroy();
    return false;
  }
  messages_.ResetDevice();
  imgui_.StartClock();
  return true;
}

void GameWindow::Destroy() {
  DestroyRenderer();
  imgui_.Destroy();
  screen_.Close();
  messages_.Close();
  bar_.Close();
}

bool GameWindow::CreateRenderer(int driverIndex, std::string* error) {
  if (!screen_.Exists()) {
    if (error) *error = "no window";
    return false;
  }
  // Makes the call repeatable, for instance to change the driver. If the new renderer then fails,
  // the old one is already gone.
  DestroyRenderer();
  if (!screen_.CreateRenderer(driverIndex, error)) return false;
  imgui_.AttachRenderer(screen_.Renderer());
  if (!screen_.Picture() || !imgui_.CreateFontTexture()) {
    // Read before DestroyRenderer, whose SDL calls may replace the message.
    if (error) *error = SDL_GetError();
    DestroyRenderer();
    return false;
  }
  // A new texture starts black; when a picture was shown before, the game repaints it.
  screen_.ClearPicture();
  if (screen_.Uploaded()) messages_.RequestRepaint();
  screen_.RequestFrame();
  return true;
}

void GameWindow::DestroyRenderer() {
  // SDL frees a renderer's textures along with it, so their holders let go first and no stale
  // pointer is left behind.
  modal_.ForgetTextures();
  bar_.ForgetStrip();
  imgui_.DetachRenderer();
  screen_.DestroyRenderer();
}

void GameWindow::BeginPump() {
  if (!screen_.Exists()) return;
  bool drawn = screen_.TakeFrameDrawn();
  messages_.StepVirtualClock();
  bool complete = messages_.Consume(true);
  // A drawn frame that changed nothing is not presented again, only paced.
  if (NeedsPresent())
    Render(nullptr);
  else if (drawn && screen_.HasRenderer())
    screen_.WaitRefreshTimer();
  // Presses and releases within one pump each get their ImGui frame.
  while (!complete) {
    complete = messages_.Consume(false);
    Render(nullptr);
  }
}

void GameWindow::WaitMessage() {
  if (!screen_.Exists()) return;
  // A scripted run does not wait: it steps the virtual clock and takes its input at once.
  if (messages_.GetInputScript()) {
    messages_.StepVirtualClock();
    messages_.Consume(true);
  } else {
    messages_.AwaitEvent(100);
    messages_.Consume(false);
  }
  if (NeedsPresent()) Render(nullptr);
}

void GameWindow::SetVirtualPumpStep(uint32_t ms) { messages_.SetPumpStep(ms); }

void GameWindow::NewImGuiFrame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(screen_.Renderer(), &w, &h);
  imgui_.BeginFrame(w, h);
  // Menu choices are posted to the queue, not handled in the middle of the frame. During a modal
  // loop the bar is told so by the false argument.
  for (uint32_t command : bar_.Draw(!modal_.InModalLoop())) messages_.PostMessage(WM_COMMAND, command, 0);
}

bool GameWindow::EndImGuiFrame() {
  imgui_.EndFrame();
  bar_.NoteFrame();
  messages_.AfterFrame();
  screen_.FrameMade();
  // A rebuilt atlas moves its glyphs, so the draw data just made no longer fits it and the caller
  // has to repeat the frame.
  if (!imgui_.UpdateFont()) return false;
  bar_.ForgetStrip();  // a new font texture may have the old one's address
  return true;
}

void GameWindow::DrawScene() {
  const Rect dirty = screen_.TakeDirty();
  // True only for a change that reaches the picture's first row: dirty rows 40 to 80 leave it
  // false.
  const bool pictureTopChanged = !dirty.IsEmpty() && dirty.top == 0;
  SDL_Rect g = screen_.GameRect();
  const ImDrawData* data = imgui_.DrawData();
  const bool fromStrip = bar_.StripShowsBar(data, g);
  SDL_Renderer* renderer = screen_.Renderer();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  // The strip and the picture cover a window of their size: nothing shows through to clear.
  if (!fromStrip || w != screen_.ClientWidth() || h != bar_.MenuBarHeight() + screen_.ClientHeight()) {
    // With a 640x480 client and a 20-row bar, a 640x500 output drawn from the strip skips this; a
    // 1920x1080 one is cleared, so its borders keep nothing old.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
  }
  screen_.DrawPicture(g);
  if (fromStrip && bar_.DrawStrip(data, pictureTopChanged, imgui_.Renderer())) return;
  // Reached when DrawStrip returned false. The clear above may have been skipped, so the bar's
  // rows are blackened before ImGui draws on them.
  if (fromStrip) {
    SDL_Rect area{0, 0, screen_.ClientWidth(), bar_.MenuBarHeight()};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer, &area);
  }
  imgui_.Renderer().Render(data);
}

// Leaves the frame unpresented, because SDL makes the back buffer's contents undefined after a
// present.
void GameWindow::DrawForReading() {
  for (int pass = 0; pass < 2; ++pass) {
    NewImGuiFrame();
    for (ModalBody* body : modal_.Running()) body->DrawBehind();
    if (!EndImGuiFrame()) break;
  }
  DrawScene();
}

bool GameWindow::Render(ModalBody* body) {
  // A body's pass draws with ImGui, which has no frame without a renderer.
  if (!screen_.HasRenderer()) return false;
  bool done = false;
  // A body's Frame may run twice for one presented picture, when the first pass grew the font.
  // Once it reports done it is not run again.
  for (int pass = 0; pass < 2; ++pass) {
    NewImGuiFrame();
    for (ModalBody* outer : modal_.Running())
      if (outer != body) outer->DrawBehind();
    done = body ? body->Frame() : false;
    if (!EndImGuiFrame() || done) break;
  }
  DrawScene();
  screen_.Present();
  return done;
}

bool GameWindow::NeedsPresent() const { return screen_.HasDirty() || screen_.FrameRequested() || bar_.PopupOpen(); }
