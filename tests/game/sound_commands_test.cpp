/*
 * Compiles short scripts and runs their sound commands, checking the channels and the screen-state
 * blocks the commands write. A music or effect command acts at once and leaves its kind and name
 * in its block; a voice command changes none of these blocks. A voice next to a message, with no
 * page break between them, stays silent when executed and is played by PlayAdjacentVoices for the
 * message node. The tests pick nodes by index, and a blank line makes a page node that counts too.
 */
#include "game/sound_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui_script.h"
#include "game/sound_volume.h"
#include "script/text_script.h"
#include "sound_fixture.h"

namespace {

// The nodes that Compile returns belong to script_, whose skip mode also governs them, so a test
// can set it between two commands.
class SoundCommands : public SoundGame {
 protected:
  // Compiles the text into the game script; the nodes in order, without the closing RETURN.
  std::vector<GuiCommand*> Compile(const std::string& text) {
    script_.Compile(text, "sound.txt");
    std::vector<GuiCommand*> nodes;
    for (ScriptCommand* node = script_.FirstCommand(); node && node->type != CMD_RETURN; node = node->NextCommand())
      nodes.push_back(static_cast<GuiCommand*>(node));
    return nodes;
  }
  // A message line: messages start with a double-byte character.
  static std::string M() { return Sjis(u8"あ") + "\n"; }
  // Gives the kind and name as in 2:WAVE. Kind 1 plays once for an effect, 2 loops and 0 is
  // stopped.
  std::string Block(ScreenStateIndex block) const {
    return std::to_string(session_.screenState[block].kind) + ":" + session_.screenState[block].name;
  }
};

TEST_F(SoundCommands, EachCommandPlaysOrStopsItsChannelAndWritesItsBlock) {
  // Each row gives the state after its command and all those above it, so rows cannot be moved or
  // dropped without changing the ones below. A stop sets the kind to 0 but leaves the old name, as
  // in 0:WAVE.
  struct Step {
    const char* command;
    const char* music;
    const char* effect1;
    const char* effect2;
    const char* voice;
    const char* musicBlock;
    const char* effect1Block;
    const char* effect2Block;
  } steps[] = {
      {".WAV SEA", "SEA", "", "", "", "1:SEA", "0:", "0:"},
      {".S1A BELL", "SEA", "BELL", "", "", "1:SEA", "1:BELL", "0:"},
      {".S2B WAVE", "SEA", "BELL", "WAVE", "", "1:SEA", "1:BELL", "2:WAVE"},
      {".VOI V1", "SEA", "BELL", "WAVE", "V1", "1:SEA", "1:BELL", "2:WAVE"},
      {"@V2", "SEA", "BELL", "WAVE", "V2", "1:SEA", "1:BELL", "2:WAVE"},
      {".S1B WAVE", "SEA", "WAVE", "WAVE", "V2", "1:SEA", "2:WAVE", "2:WAVE"},
      {".S2A BELL", "SEA", "WAVE", "BELL", "V2", "1:SEA", "2:WAVE", "1:BELL"},
      {".WAV town", "TOWN", "WAVE", "BELL", "V2", "1:TOWN", "2:WAVE", "1:BELL"},
      {".S1M", "TOWN", "", "BELL", "V2", "1:TOWN", "0:WAVE", "1:BELL"},
      {".S2M", "TOWN", "", "", "V2", "1:TOWN", "0:WAVE", "0:BELL"},
      {".VOI 00", "TOWN", "", "", "", "1:TOWN", "0:WAVE", "0:BELL"},
      {".WAV 00", "", "", "", "", "0:TOWN", "0:WAVE", "0:BELL"},
  };
  std::string text;
  for (const Step& step : steps) text += std::string(step.command) + "\n";
  const std::vector<GuiCommand*> nodes = Compile(text);
  // Each line must compile to exactly one node, as rows and nodes are matched by index.
  ASSERT_EQ(nodes.size(), std::size(steps));
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(steps[i].command);
    // A sound command never waits or branches here: it hands back the node that follows.
    EXPECT_EQ(ExecuteSoundCommand(*nodes[i]), nodes[i]->NextCommand());
    EXPECT_EQ(Playing(kMusicChannel), steps[i].music);
    EXPECT_EQ(Playing(kEffect1Channel), steps[i].effect1);
    EXPECT_EQ(Playing(kEffect2Channel), steps[i].effect2);
    EXPECT_EQ(Playing(kVoiceChannel), steps[i].voice);
    EXPECT_EQ(Block(kStateMusic), steps[i].musicBlock);
    EXPECT_EQ(Block(kStateEffect1), steps[i].effect1Block);
    EXPECT_EQ(Block(kStateEffect2), steps[i].effect2Block);
  }
}

TEST_F(SoundCommands, TheSameMusicCommandTwicePlaysOn) {
  const auto nodes = Compile(".WAV SEA\n.WAV Sea\n");
  ExecuteSoundCommand(*nodes[0]);
  const int32_t id = GetStreamChannelId(kMusicChannel);
  // Sea is compiled to SEA, which matches the recorded name, so the stream and its id stay.
  ExecuteSoundCommand(*nodes[1]);
  EXPECT_EQ(GetStreamChannelId(kMusicChannel), id);
  EXPECT_EQ(Block(kStateMusic), "1:SEA");  // a script word is upper-cased
}

TEST_F(SoundCommands, AVoiceBesideAMessageWaitsForTheMessage) {
  const auto nodes = Compile(".VOI V1\n" + M() + ".VOI V2\n\n" + M() + "@V2\n\n.VOI V1\n\n" + M());
  // VOI, MESSAGE, VOI, page, MESSAGE, VOI, page, VOI, page, MESSAGE
  ASSERT_EQ(nodes.size(), 10u);
  // Each of these three touches a message on one side, so executing it must start nothing.
  for (size_t i : {0u, 2u, 5u}) {
    ExecuteSoundCommand(*nodes[i]);
    EXPECT_EQ(Playing(kVoiceChannel), "") << i;
  }
  // The message plays the voice before it, then the one after it.
  PlayAdjacentVoices(script_, *nodes[1]);
  // Both voices next to message 1 are started in turn on the one voice channel, so V2 is the one
  // left playing.
  EXPECT_EQ(Playing(kVoiceChannel), "V2");
  EXPECT_EQ(game_.nowPlaying.Name(kVoiceChannel), "V2");
  // Message 4 has a page break before it and takes only the voice after it, node 5.
  PlayAdjacentVoices(script_, *nodes[4]);
  EXPECT_EQ(Playing(kVoiceChannel), "V2");
  // A voice between page breaks plays by itself; a message without one leaves the voice alone.
  ExecuteSoundCommand(*nodes[7]);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
  PlayAdjacentVoices(script_, *nodes[9]);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
}

TEST_F(SoundCommands, AStopVoiceBeforeAMessageSilencesThePreviousVoice) {
  const auto nodes = Compile(".VOI V1\n\n.VOI 00\n" + M());
  ExecuteSoundCommand(*nodes[0]);
  ASSERT_EQ(Playing(kVoiceChannel), "V1");
  // Node 2, the stop, is not executed here: the message itself carries it out and ends V1.
  PlayAdjacentVoices(script_, *nodes[3]);
  EXPECT_EQ(Playing(kVoiceChannel), "");
}

TEST_F(SoundCommands, AVoiceBetweenTwoMessagesPlaysWithEach) {
  const auto nodes = Compile(M() + ".VOI V1\n" + M());
  ASSERT_EQ(nodes.size(), 3u);
  // With a message on either side, the voice leaves the playing to them.
  ExecuteSoundCommand(*nodes[1]);
  EXPECT_EQ(Playing(kVoiceChannel), "");
  PlayAdjacentVoices(script_, *nodes[0]);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
  // Clears V1, so that the second check cannot pass on the voice the first message started.
  StopAllStreams();
  PlayAdjacentVoices(script_, *nodes[2]);
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
}

TEST_F(SoundCommands, VoiceCommandsWhileSkippingStopTheVoiceAndPlayNothing) {
  const auto nodes = Compile(".VOI V1\n\n.VOI V2\n");
  ExecuteSoundCommand(*nodes[0]);
  ASSERT_EQ(Playing(kVoiceChannel), "V1");
  script_.skipMode = SkipMode::Button;
  // Node 1 is the page break. V2 is not started while skipping, and V1 is stopped all the same.
  ExecuteSoundCommand(*nodes[2]);
  EXPECT_EQ(Playing(kVoiceChannel), "");
}

TEST_F(SoundCommands, NamesTooLongForTheirRecordsAreScriptErrorsAtTheCommandsLine) {
  // Each is one character over its limit: music and voice names may have 19, effect names 30.
  const std::string music(20, 'M'), effect(31, 'E');
  struct Case {
    std::string command;
  } cases[] = {{".WAV " + music}, {"@" + music}, {".S1A " + effect}, {".S2B " + effect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    GuiScript script(game_, session_);
    // The blank lines before the command make one page node and move the command off the first
    // line, so a line number that was merely left at its start would not match.
    script.Compile("\n\n" + c.command + "\n", "long.txt");
    auto* node = static_cast<GuiCommand*>(script.FirstCommand()->NextCommand());
    try {
      ExecuteSoundCommand(*node);
      // Reached only when no error was thrown, which is a failure.
      ADD_FAILURE() << "accepted";
    } catch (const TextScript::ScriptError2& e) {
      EXPECT_EQ(e.line, node->line);
    }
    // The error has to come before any change: no channel may have started and no block may have
    // been written.
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(Playing(channel), "");
    EXPECT_EQ(session_.screenState[kStateMusic].kind, 0);
    EXPECT_EQ(session_.screenState[kStateEffect1].kind, 0);
    EXPECT_EQ(session_.screenState[kStateEffect2].kind, 0);
  }
  // The longest names that fit are taken.
  const auto nodes = Compile(".WAV " + std::string(19, 'M') + "\n.S1B " + std::string(30, 'E') + "\n");
  // 19 and 30 characters are the longest names accepted, and they reach the blocks uncut.
  ExecuteSoundCommand(*nodes[0]);
  ExecuteSoundCommand(*nodes[1]);
  EXPECT_EQ(Block(kStateMusic), "1:" + std::string(19, 'M'));
  EXPECT_EQ(Block(kStateEffect1), "2:" + std::string(30, 'E'));
}

TEST_F(SoundCommands, WithSoundOffTheBlocksAreStillWritten) {
  sound_.reset();
  const auto nodes = Compile(".WAV SEA\n.S1B WAVE\n.S2A BELL\n");
  // The blocks say what the scene should sound like, so they are written even when there is no
  // output to play on.
  for (GuiCommand* node : nodes) ExecuteSoundCommand(*node);
  EXPECT_EQ(Block(kStateMusic), "1:SEA");
  EXPECT_EQ(Block(kStateEffect1), "2:WAVE");
  EXPECT_EQ(Block(kStateEffect2), "1:BELL");
}

}  // namespace

namespace {

// Goes through the nodes' own Execute, which has to lead to the same sound code as the direct
// calls above. The voice plays at once because no message stands next to it.
TEST_F(SoundCommands, TheGameScriptRunsTheSoundCommandsAndItsResetSilencesEverything) {
  GuiScript script(game_, session_);
  script.Compile(".WAV SEA\n.S1B WAVE\n\n.VOI V1\n", "gui.txt");
  for (ScriptCommand* node = script.FirstCommand(); node && node->type != CMD_RETURN; node = node->NextCommand())
    EXPECT_EQ(node->Execute(), node->NextCommand());
  EXPECT_EQ(Playing(kMusicChannel), "SEA");
  EXPECT_EQ(Playing(kEffect1Channel), "WAVE");
  EXPECT_EQ(Playing(kVoiceChannel), "V1");
  // The notification returns 1, stops all four channels and clears the recorded names. A name left
  // behind would make the same music count as still playing when it is next asked for.
  EXPECT_EQ(script.OnNotify(0x5000, 0, 0), 1);
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(Playing(channel), "") << channel;
    EXPECT_EQ(game_.nowPlaying.Name(channel), "") << channel;
  }
}

}  // namespace
