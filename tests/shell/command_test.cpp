/*
 * Runs the whole program against scripted keys and checks the command row, the messages, the
 * settings globals and the disk at the points where it waits. The steps given to Then, Message and
 * Leave are only queued; Run, called last, plays them in order, so whatever they capture by
 * reference must live until it returns. The program handles the keys of a step after that step
 * ends, which is why sending and checking stand in separate steps. Each script ends with Esc at
 * the shell, which lets Run return 0.
 */
#include "shell/command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/options.h"
#include "frame/settings.h"
#include "shell/browser.h"
#include "shell/machine_fixture.h"
#include "shell/screen.h"
#include "video/svga.h"

namespace shell_test {
namespace {

constexpr int blue = 1, red = 4, lightGrey = 7, white = 15, black = 0;

class CommandTest : public ProgramTest {
 protected:
  // The typed part as the command row shows it (columns 11 .. 67).
  std::string Typed() const { return Text(23, 11, 67); }
  static std::string Row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  static std::string Padded(const std::string& text) { return text + std::string(57 - text.size(), ' '); }
  // Home and 57 deletions empty the typed part whatever it holds, and leave the cursor on column
  // 11 for the next case. It sends keys at once, so it belongs inside a step.
  void Clearline() {
    Keys({home});
    for (int i = 0; i < 57; ++i) Keys({deleteKey});
  }
  // A step that expects a message on row 24 and dismisses it.
  void Message(const std::string& text) {
    // The text is captured by value, since the step is played by Run, after this parameter is
    // gone.
    Then([this, text] {
      EXPECT_EQ(Text(24, 1, static_cast<int>(text.size())), text);
      Keys({Ascii(' ')});
    });
  }
  void Leave() {
    Then([this] { Keys({escape}); });
  }
};

TEST_F(CommandTest, StartWithoutArgumentsShowsTheShellAndEscLeaves) {
  Start();
  Then([&] {
    EXPECT_EQ(Text(23, 1, 10), " Command: ");
    EXPECT_EQ(Typed(), Padded(""));
    EXPECT_EQ(Cursor(), std::make_pair(11, 23));
    EXPECT_TRUE(Tones().empty());
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Text(row), std::string(80, ' '));
    EXPECT_TRUE(Colours(row, 1, 80, black, lightGrey)) << int(Attribute(1, row));
  }
  EXPECT_NE(output_.find("Velmo V2.1"), std::string::npos);
}

TEST_F(CommandTest, ArgumentsAreTheFirstCommand) {
  Start();
  Then([&] {
    // The message comes before the first cycle, over a frame drawn for it.
    EXPECT_EQ(Text(24, 1, 27), " No such file or directory ");
    EXPECT_EQ(Text(1, 36, 45), "Velmo V2.1");
    EXPECT_EQ(viewSettings.monochrome, 1);
    EXPECT_STREQ(pictureName, "NOFILE.GIF");
    Keys({Ascii(' ')});
  });
  Then([&] {
    EXPECT_EQ(Typed(), Padded("-m NOFILE.GIF"));
    EXPECT_EQ(Cursor(), std::make_pair(24, 23));  // on the blank after the last argument
    EXPECT_EQ(viewSettings.monochrome, 0);
    Keys({escape});
  });
  EXPECT_EQ(Run({"-m", "NOFILE.GIF"}), 0);
}

TEST_F(CommandTest, PictureOfTheArgumentsComesBeforeTheShell) {
  File("A.GIF", TwoColourPicture());
  Start();
  Then([&] {
    EXPECT_FALSE(machine_->Scanout().text);
    EXPECT_EQ(screenDrawn, 0);
    EXPECT_EQ(viewSettings.monochrome, 1);
    Keys({Ascii(' ')});
  });
  Then([&] {
    EXPECT_EQ(Typed(), Padded("-m A.GIF"));
    // Taking ten characters by count includes the terminator, which comes after the blank that
    // follows the last argument.
    EXPECT_EQ(std::string(commandLine, 10), std::string("-m A.GIF \0", 10));
    Keys({escape});
  });
  EXPECT_EQ(Run({"-m", "A.GIF"}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, OverlongArgumentsEndTheLineBeforeTheFirstThatDoesNotFit) {
  Start();
  const std::string name(60, 'N');
  Message(" Invalid command format ");
  Then([&] {
    // The typed part shows what of the line it holds; the cursor stays inside it.
    EXPECT_EQ(Typed(), "-m " + name.substr(0, 54));
    EXPECT_EQ(Cursor(), std::make_pair(68, 23));
    // After "-m " the typed part has room for 54 of the 60 letters; the other six must not spill
    // into the 13 characters kept for the selected name.
    EXPECT_EQ(std::string(commandLine + 57, 13), std::string(13, ' '));
    Keys({escape});
  });
  EXPECT_EQ(Run({"-m", name, "-n", "A.GIF"}), 0);
}

struct EditCase {
  const char* name;
  std::vector<pc::Key> keys;
  std::string typed;
  int cursorColumn;
  bool refused;  // the last key sounds the high tone
};

std::vector<pc::Key> Typing(const std::string& text) {
  std::vector<pc::Key> keys;
  for (char c : text) keys.push_back(Ascii(c));
  return keys;
}

// Joins key sequences so that a case reads as text followed by special keys. The first operand is
// a copy, so it can be extended and returned.
std::vector<pc::Key> operator+(std::vector<pc::Key> a, const std::vector<pc::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(CommandTest, EditingKeys) {
  const std::string full = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234";  // 57
  ASSERT_EQ(full.size(), 57U);
  // Typing stops the cursor at offset 56, column 67, so a further character replaces the last one,
  // while End can put it at offset 57, column 68, where an insertion is ignored. Backspace at
  // offset 56 removes the character under the cursor if there is one and leaves the cursor there;
  // over a blank it removes the one before and moves to column 66. End goes one past the last
  // non-blank, and on a blank line it still moves to column 12.
  const std::vector<EditCase> cases = {
      {"insert", Typing("abc") + std::vector{left, left} + Typing("X"), "aXbc", 13, false},
      {"delete", Typing("abc") + std::vector{home, deleteKey}, "bc", 11, false},
      {"backspace", Typing("abc") + std::vector{backspace}, "ab", 13, false},
      {"backspace at 0", Typing("abc") + std::vector{home, backspace}, "abc", 11, false},
      {"full line", Typing(full), full, 67, false},
      {"last typed stays", Typing(full) + Typing("Z"), full.substr(0, 56) + "Z", 67, false},
      {"insert at full line", Typing(full) + std::vector{home} + Typing("X"), "X" + full.substr(0, 56), 12, false},
      {"end on full line", Typing(full) + std::vector{end}, full, 68, false},
      {"insert after end", Typing(full) + std::vector{end} + Typing("X"), full, 68, false},
      {"backspace after end", Typing(full) + std::vector{end, backspace}, full.substr(0, 56), 67, false},
      {"backspace at 56", Typing(full) + std::vector{backspace}, full.substr(0, 56), 67, false},
      {"backspace at 56 blank", Typing(full.substr(0, 56)) + std::vector{backspace}, full.substr(0, 55), 66, false},
      {"right stops at 56", Typing(full.substr(0, 55)) + std::vector{right, right, right}, full.substr(0, 55), 67, false},
      {"left stops at 0", Typing("ab") + std::vector{left, left, left}, "ab", 11, false},
      {"end on blank line", std::vector{end}, "", 12, false},
      {"end", Typing("ab  c") + std::vector{home, end}, "ab  c", 16, false},
      {"home", Typing("abc") + std::vector{home}, "abc", 11, false},
      {"delete at end", Typing("abc") + std::vector{deleteKey}, "abc", 14, false},
      {"insert key", Typing("ab") + std::vector{insert}, "ab", 13, true},
      {"function key", Typing("ab") + std::vector{Extended(60)}, "ab", 13, true},
      {"control code", Typing("ab") + std::vector{Ascii(1)}, "ab", 13, true},
      {"code above 127", Typing("ab") + std::vector{pc::Key{200, 0}}, "ab", 13, true},
      {"code 127", Typing("a") + std::vector{Ascii(127)}, "a\x7F", 13, false},
      {"selection keys without files", Typing("ab") + std::vector{tab, shiftTab, up, down, pageUp, pageDown},
       "ab", 13, false},
  };
  Start();
  size_t tones = 0;
  for (const EditCase& c : cases) {
    Then([this, &c, &tones] {
      // Counted before the keys go in, so the check below sees just the tones of this case.
      tones = Tones().size();
      for (const pc::Key& key : c.keys) Keys({key});
    });
    Then([this, &c, &tones] {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Typed(), Padded(c.typed));
      EXPECT_EQ(Cursor(), std::make_pair(c.cursorColumn, 23));
      EXPECT_TRUE(Colours(23, 11, 67, black, white));
      EXPECT_EQ(Tones().size() - tones, c.refused ? 1U : 0U);
      if (c.refused) {
        EXPECT_EQ(Tones().back().frequencyHz, 2000U);
      }
      Clearline();
    });
  }
  Leave();
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, SelectionKeysMoveTheHighlightAndTheName) {
  for (int index = 0; index < 80; ++index) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d.GIF", index);
    File(name);
  }
  Start();
  struct Move {
    pc::Key key;
    int16_t selected;
  };
  // The moves run on from one another: Tab takes 1 to 19 and Shift-Tab goes back to 1; 72 + 72 is
  // held at the last index, 79, and Page Up brings 79 to 7.
  const Move moves[] = {{down, 1},     {tab, 19},      {shiftTab, 1}, {up, 0},      {up, 0},
                        {pageDown, 72}, {pageDown, 79}, {down, 79},    {pageUp, 7},  {tab, 25}};
  // Two letters and a step left put the cursor at offset 1, column 12, where it must stay through
  // the moves.
  Then([&] {
    Type("ab");
    Keys({left});
  });
  for (const Move& move : moves) {
    Then([this, move] {
      Keys({move.key});
    });
    Then([this, move] {
      SCOPED_TRACE(move.selected);
      EXPECT_EQ(selectedIndex, move.selected);
      char name[24];
      std::snprintf(name, sizeof name, "P%02d.GIF     ", move.selected);
      EXPECT_EQ(Text(23, 69, 80), name);
      EXPECT_EQ(std::string(commandLine + 58, 12), name);
      // For index 79, 79 / 18 is 4 and 4 % 4 is 0, so column 1; 79 % 18 is 7, so row 11. No page
      // offset is needed because a page of 72 is a multiple of 18.
      const int column = 1 + 20 * ((move.selected / 18) % 4);
      const int row = 4 + move.selected % 18;
      EXPECT_TRUE(Colours(row, column, column + 19, red, white));
      EXPECT_EQ(Cursor(), std::make_pair(12, 23));  // editing goes on where it was
      EXPECT_TRUE(Tones().empty());
      // An edit and its undoing show that typing still works after a move, and leave the line as
      // the next check expects it.
      Keys({Ascii('x'), backspace});
    });
  }
  Leave();
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, DirectoryCommands) {
  File("ROOT.GIF");
  Directory("GIFS");
  File("GIFS/SUNSET.GIF");
  Directory("HOME");
  Mount('D', "DRIVED");
  StartIn("HOME");
  Start();
  struct Step {
    const char* typed;
    const char* message;    // null: none
    const char* directory;  // the directory row afterwards
    bool blanked;           // the typed part is blanked
  };
  // The steps share one session, so each starts in the directory the one before it left; the first
  // starts in C:\HOME.
  const Step steps[] = {
      {"C:\\", nullptr, "C:\\", true},
      {"GIFS\\", nullptr, "C:\\GIFS", true},       // the final "\" is dropped
      {"C:\\", nullptr, "C:\\", true},             // the root keeps its "\"
      {"C:\\GIFS", nullptr, "C:\\GIFS", true},     // a file is selected: still a directory
      {"C:\\GIFS EXTRA", " Invalid command format ", "C:\\GIFS", false},
      {"1:\\", " Invalid drive ", "C:\\GIFS", false},
      {"C:\\NOPE", " Invalid directory ", "C:\\GIFS", false},
      {"\\", nullptr, "C:\\GIFS", true},           // too short to change anything
      {"D:", nullptr, "D:\\", true},               // the drive alone
      {"Q:", nullptr, "D:\\", true},               // no such drive: nothing changes
      {"C:\\GIFS X", " Invalid command format ", "D:\\", false},  // no file selected here
      {"c:\\gifs", nullptr, "C:\\GIFS", true},
      {"..\\", " No such file or directory ", "C:\\GIFS", false},
      {"D:", nullptr, "D:\\", true},  // leave from another drive
  };
  for (const Step& step : steps) {
    Then([this, &step] {
      Type(step.typed);
      Keys({enter});
    });
    // A message waits for a key, so its step is queued just for the cases that show one; an extra
    // step would take the turn of the check that follows.
    if (step.message != nullptr) Message(step.message);
    Then([this, &step] {
      SCOPED_TRACE(step.typed);
      EXPECT_EQ(Text(2), Row(std::string(" Directory: ") + step.directory));
      EXPECT_EQ(Typed(), Padded(step.blanked ? "" : step.typed));
      // After a refusal the cursor stays behind the typed text: the three characters of "1:\" put
      // it on column 14.
      EXPECT_EQ(Cursor(), std::make_pair(step.blanked ? 11 : 11 + static_cast<int>(std::strlen(step.typed)), 23));
      Clearline();
    });
  }
  Then([this] {
    EXPECT_EQ(Text(4, 1, 27), " No GIF files in directory ");
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
  // The last command left the program on drive D, so this shows that leaving restores the
  // directory it was started in.
  EXPECT_EQ(machine_->Disk().CurrentDirectory(), "C:\\HOME");
  EXPECT_NE(output_.find("Velmo V2.1"), std::string::npos);
}

TEST_F(CommandTest, OptionsAloneDisplayTheSelectedFile) {
  File("A.GIF", TwoColourPicture());
  Start();
  // Keeps the handle past the point where the program clears pictureFile, so that Valid can show
  // the file was closed.
  pc::File* opened = nullptr;
  Then([&] {
    Type("-m");
    Keys({enter});
  });
  Then([&] {
    // The picture is up and waits for its key.
    EXPECT_FALSE(machine_->Scanout().text);
    EXPECT_EQ(viewSettings.monochrome, 1);
    EXPECT_STREQ(pictureName, "A.GIF");
    opened = pictureFile;
    EXPECT_NE(machine_->Disk().Valid(opened), nullptr);
    Keys({Ascii(' ')});
  });
  Then([&] {
    EXPECT_TRUE(machine_->Scanout().text);
    EXPECT_EQ(pictureFile, nullptr);
    EXPECT_EQ(machine_->Disk().Valid(opened), nullptr);  // closed
    EXPECT_EQ(viewSettings.monochrome, 0);
    EXPECT_EQ(Typed(), Padded("-m"));
    EXPECT_EQ(Text(23, 69, 80), "A.GIF       ");  // still selected
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

// The messages are listed in the order one command shows them; pictureName is the name stored
// afterwards, empty when the command was refused before a name was taken.
struct FileCase {
  const char* typed;
  std::vector<const char*> messages;
  const char* pictureName;
};

TEST_F(CommandTest, FileCommandsThatFail) {
  File("B.GIF", "not a picture");
  // An unknown mode does not end the command: "-v nosuch" is reported and the file name is still
  // tried. The 30-character name is cut to 13, and an empty command takes the selected B.GIF.
  const std::vector<FileCase> cases = {
      {"-m PIC.GIF", {" No such file or directory "}, "PIC.GIF"},
      {"-m    -n   PIC.GIF", {" No such file or directory "}, "PIC.GIF"},
      {"", {" File is not a GIF file"}, "B.GIF"},
      {"-d A.GIF", {" Unknown option "}, ""},
      {"- A.GIF", {" Unknown option "}, ""},
      {"-- A.GIF", {" Unknown option "}, ""},
      {"-v nosuch NOFILE.GIF", {" Unknown video mode ", " No such file or directory "}, "NOFILE.GIF"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.GIF", {" No such file or directory "}, "ABCDEFGHIJKLM"},
      {"NODOT", {" Invalid command format "}, ""},
      {"a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3", {" Invalid command format "}, ""},
  };
  Start();
  for (const FileCase& c : cases) {
    Then([this, &c] {
      // Clears what the previous case left, so a stale name cannot satisfy the check.
      pictureName[0] = '\0';
      Type(c.typed);
      Keys({enter});
    });
    for (const char* message : c.messages) Message(message);
    Then([this, &c] {
      SCOPED_TRACE(c.typed);
      EXPECT_STREQ(pictureName, c.pictureName);
      EXPECT_EQ(Typed(), Padded(c.typed));  // ready to be corrected
      EXPECT_EQ(pictureFile, nullptr);
      Clearline();
    });
  }
  Leave();
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, EveryWordOfALongCommandIsRead) {
  File("B.GIF", "not a picture");
  Start();
  // Eighteen options of three columns each, blank included, and "-b7" fill the 57 typed columns
  // exactly. Brightness 7 comes from the last word, so it shows the line was read to its end.
  const std::string typed = "-h -i -m -n -s -Y -Z -h -i -m -n -s -Y -Z -h -i -m -n -b7";  // 19 words
  Then([&] {
    Type(typed);
    Keys({enter});
  });
  Then([&] {
    EXPECT_EQ(Text(24, 1, 23), " File is not a GIF file");
    EXPECT_EQ(viewSettings.brightness, 7);
    EXPECT_EQ(viewSettings.pseudoColor, 1);
    EXPECT_EQ(wordIndex, 20);
    EXPECT_STREQ(pictureName, "B.GIF");
    Keys({Ascii(' ')});
  });
  Leave();
  EXPECT_EQ(Run({}), 0);
}

TEST_F(CommandTest, EmptyCommandDoesNothing) {
  // No file is selected here; with one, an empty line would try to open it, as
  // FileCommandsThatFail shows for B.GIF.
  Start();
  Then([&] { Keys({enter}); });
  Then([&] {
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(Text(4, 1, 27), " No GIF files in directory ");
    EXPECT_EQ(Cursor(), std::make_pair(11, 23));
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, AfterHelpEditingResumesAtTheLastEnter) {
  Start();
  Then([&] {
    Type("abc");
    Keys({enter});
  });
  Message(" Invalid command format ");
  Then([&] {
    EXPECT_EQ(Cursor(), std::make_pair(14, 23));
    // The two steps left put the cursor on column 12 before F1, so finding it on 14 afterwards
    // shows that the place of the last Enter is used.
    Keys({left, left, f1});
  });
  Then([&] {
    EXPECT_EQ(Text(4, 1, 35), " usage: velmo [options] GIFfilename");
    Keys({escape});
  });
  Then([&] {
    EXPECT_EQ(Typed(), Padded("abc"));
    EXPECT_EQ(Cursor(), std::make_pair(14, 23));
    EXPECT_EQ(Text(4, 1, 27), " No GIF files in directory ");
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_TRUE(host_.Finished());
}

TEST_F(CommandTest, EachCycleStartsFromTheDefaultsButAChipsetStaysNamed) {
  Start();
  Then([&] {
    Type("-v paradise -b50 NOFILE.GIF");
    Keys({enter});
  });
  Then([&] {
    EXPECT_EQ(VideoType, SVGACHIP);
    EXPECT_EQ(viewSettings.brightness, 50);
    EXPECT_TRUE(svgaChipset.paradise);
    Keys({Ascii(' ')});
  });
  // The mode and the settings are reset for the new cycle, but the chipset flag outlives it and
  // also the following command without -v.
  Then([&] {
    EXPECT_EQ(VideoType, AUTODETECT);
    EXPECT_TRUE(viewSettings == ViewSettings{});
    EXPECT_TRUE(svgaChipset.paradise);
    Clearline();
    Type("NOFILE.GIF");
    Keys({enter});
  });
  Then([&] {
    EXPECT_TRUE(svgaChipset.paradise);  // a command without -v
    Keys({Ascii(' ')});
  });
  Leave();
  EXPECT_EQ(Run({}), 0);
}

TEST_F(CommandTest, VelmoNamesTheModeOfEveryCommandWithoutV) {
  Environment("VELMO", "vga16");
  Start();
  Then([&] {
    // The variable sets the mode before a command is given; -v overrides it for one command, and
    // the next cycle returns to VGA16.
    EXPECT_EQ(VideoType, VGA16);
    Type("-v ega NOFILE.GIF");
    Keys({enter});
  });
  Then([&] {
    EXPECT_EQ(VideoType, EGA);
    Keys({Ascii(' ')});
  });
  Then([&] {
    EXPECT_EQ(VideoType, VGA16);
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
}

}  // namespace
}  // namespace shell_test
