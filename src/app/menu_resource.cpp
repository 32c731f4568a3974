/*
 * Builds the menu bar and the accelerators, and maps stored speed settings to the items that
 * GameApp::Main marks at start-up. The item numbers are written out here and must agree with
 * MenuCommand, because GameApp::Command acts on them. Each radio group has consecutive numbers,
 * which the range tests in Command rely on.
 */
#include "app/menu_resource.h"

Menu LoadGameMenu(bool debug) {
  Menu menu;
  menu.Entries() = {
      Menu::Popup("システム",
                  {
                      Menu::Popup("描画速度", {Menu::Item(40004, "通常"), Menu::Item(40005, "２倍速"),
                                               Menu::Item(40006, "４倍速"), Menu::Item(40007, "８倍速"),
                                               Menu::Item(40008, "１６倍速"), Menu::Item(40009, "自動")}),
                      Menu::Popup("メッセージ",
                                  {Menu::Popup("表示", {Menu::Item(40017, "遅い"), Menu::Item(40018, "普通"),
                                                        Menu::Item(40019, "速い"), Menu::Item(40020, "最速")}),
                                   Menu::Popup("オート速度", {Menu::Item(40022, "遅い"), Menu::Item(40023, "普通"),
                                                              Menu::Item(40024, "速い"), Menu::Item(40025, "最速")})}),
                      Menu::Item(40027, "サウンド設定"),
                      Menu::Item(40028, "システム設定"),
                      Menu::Item(40029, "名前変更"),
                      Menu::Item(40030, "マニュアル"),
                      Menu::Separator(),
                      Menu::Item(40000, "終了(&X)"),
                  }),
      Menu::Popup("シナリオ", {Menu::Item(40003, "タイトルに戻る(&X)"), Menu::Separator(),
                               Menu::Item(40010, "セーブする(&S)"), Menu::Item(40011, "ロードする(&L)")}),
      Menu::Popup("デバッグ", {Menu::Item(40013, "変数表示")}),
  };
  // Positions count from 0, so 2 is the third popup; adding a popup before it would shift this
  // number.
  if (!debug) menu.DeletePosition(2);
  return menu;
}

std::vector<Accelerator> LoadGameAccelerators() {
  return {
      {0x44, false, false, kCmdF10},          // F10
      {0x1C, false, true, kCmdToggleScreen},  // Alt+Enter
      {0x2C, true, false, kCmdStepBack},      // Ctrl+Z
  };
}

uint32_t MessageSpeedItem(int32_t index) {
  // Runs backwards like Command's kCmdMessageFastest - id: index 0 is 40020, the fastest, and 3 is
  // 40017, the slowest. An index out of range marks 40018.
  static constexpr uint32_t items[] = {40020, 40019, 40018, 40017};
  return index >= 0 && index < 4 ? items[index] : 40018;
}

uint32_t AutoSpeedItem(int32_t index) {
  // Index 0 is kCmdAutoNone, then 1 to 4 run from fastest to slowest, matching Command's 40026 -
  // id: 40025 gives 1 and 40022 gives 4. An index out of range marks 40023.
  static constexpr uint32_t items[] = {40021, 40025, 40024, 40023, 40022};
  return index >= 0 && index < 5 ? items[index] : 40023;
}

uint32_t FrameSkipItem(int32_t setting) {
  switch (setting) {
    case 0: return 40009;
    case 2: return 40005;
    case 4: return 40006;
    case 8: return 40007;
    case 16: return 40008;
    // Setting 1 and values the menu does not offer mark normal speed.
    default: return 40004;
  }
}
