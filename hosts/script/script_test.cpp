#include "hosts/script/script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace hosts {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Script, KeyNamesGiveDosBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"F1", {0, 0x3B}},
      {"f10", {0, 0x44}},
      {"Shift+F2", {0, 0x55}},
      {"Shift+F3", {0, 0x56}},
      {"F11", {0, 0x85}},
      {"F12", {0, 0x86}},
      {"Esc", {27}},
      {"Enter", {13}},
      {"Backspace", {8}},
      {"Left", {0, 0x4B}},
      {"PgDn", {0, 0x51}},
      {"Insert", {0, 0x52}},
      {"Home", {0, 0x47}},
      {"0x3E", {0x3E}},
      {"27", {27}},
      {"A", {'A'}},
      {"<", {'<'}},
      {"Ctrl+C", {3}},
      {"Space", {32}},
      {"Ctrl+F1", {0, 0x5E}},
      {"Shift+F11", {0, 0x87}},
      {"Ctrl+F12", {0, 0x8A}},
      {"Alt+F12", {0, 0x8C}},
  };
  for (const Case& c : cases) {
    auto b = keyBytes(c.name);
    ASSERT_TRUE(b.has_value()) << c.name;
    EXPECT_EQ(*b, c.bytes) << c.name;
  }
  for (const char* bad : {"F13", "Shift+F13", "0x100", "Hyper", "", "F0"})
    EXPECT_FALSE(keyBytes(bad)) << bad;
}

TEST(Script, ParsesEveryEventAndNamesBadLines) {
  auto events = parseScript(
      "# menu\nkey F4\n\ntext AB\nmouse 100 50 left right\nmouse 3 4\nbreak\nsnap "
      "a.png\nexpect-exit 255\n");
  ASSERT_TRUE(events.ok()) << events.status().report();
  ASSERT_EQ(events->size(), 7u);
  const auto& e = *events;
  EXPECT_EQ(e[0].bytes, (Bytes{0, 0x3E}));
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].bytes, (Bytes{'A', 'B'}));
  EXPECT_EQ(e[2].kind, ScriptEvent::Kind::kMouse);
  EXPECT_EQ(e[2].buttons, 3);
  EXPECT_EQ(e[3].buttons, 0);
  EXPECT_EQ(e[3].x, 3);
  EXPECT_EQ(e[4].kind, ScriptEvent::Kind::kBreak);
  EXPECT_EQ(e[5].file, "a.png");
  EXPECT_EQ(e[6].status, 255);

  for (const char* bad : {"key Nope", "mouse 1", "mouse 1 2 middle", "mouse -1 2", "snap",
                          "expect-exit x", "jump 3", "text"}) {
    auto r = parseScript(std::string("key F1\n") + bad + "\n");
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.status().text().find("line 2"), std::string::npos) << r.status().text();
  }
}

// A stream of `lines` copies of `line`, handed out 64 bytes at a time; counts how many
// pieces were asked for.
class RepeatingLines : public std::streambuf {
 public:
  RepeatingLines(std::string line, int lines) : line_(std::move(line)), left_(lines) {}
  int pieces() const { return pieces_; }

 protected:
  int_type underflow() override {
    if (left_ == 0 && pending_.empty()) return traits_type::eof();
    while (pending_.size() < 64 && left_ > 0) {
      pending_ += line_;
      --left_;
    }
    piece_ = pending_.substr(0, 64);
    pending_.erase(0, piece_.size());
    ++pieces_;
    setg(piece_.data(), piece_.data(), piece_.data() + piece_.size());
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  std::string line_, pending_, piece_;
  int left_;
  int pieces_ = 0;
};

TEST(ScriptReader, ReadsALineOnlyWhenItsEventIsTaken) {
  // A million lines: reading them all before the first event would take most of them.
  RepeatingLines lines("key A\n", 1000000);
  std::istream in(&lines);
  ScriptReader reader(in);
  for (int i = 1; i <= 20; ++i) {
    auto e = reader.next();
    ASSERT_TRUE(e.ok() && *e) << i;
    EXPECT_EQ((*e)->line, i);
    EXPECT_EQ((*e)->bytes, Bytes{'A'});
  }
  EXPECT_LE(lines.pieces(), 3);
}

TEST(ScriptReader, GivesTheEventsBeforeABadLineAndKeepsLineNumbers) {
  std::istringstream in("# start\n\nkey F4\r\n  mouse 1 2 left\nkey Nope\nkey Esc\n");
  ScriptReader reader(in);
  auto first = reader.next();
  ASSERT_TRUE(first.ok() && *first);
  EXPECT_EQ((*first)->line, 3);
  EXPECT_EQ((*first)->bytes, (Bytes{0, 0x3E}));
  auto second = reader.next();
  ASSERT_TRUE(second.ok() && *second);
  EXPECT_EQ((*second)->line, 4);
  EXPECT_EQ((*second)->buttons, 1);
  auto bad = reader.next();
  ASSERT_TRUE(bad.status().isRefused());
  EXPECT_EQ(bad.status().text(), "script line 5: unknown key: key Nope");
  std::istringstream empty("\n# nothing\n");
  ScriptReader none(empty);
  auto end = none.next();
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(*end);
}

// A line is read only up to the limit: a longer one is refused, quoted by its start, and
// the rest of it (here ten million bytes with no line end) is never read.
TEST(ScriptReader, RefusesALineBeyondTheLimitUnreadAndQuotesItsStart) {
  const std::string most = "text " + std::string(kMaxScriptLineBytes - 5, 'x');
  struct Case {
    const char* name;
    std::string line;
    std::string expectedErr;  // empty: the line is an event
  };
  const Case cases[] = {
      {"as long as a line may be", most, ""},
      {"with a DOS line end", most.substr(0, most.size() - 1) + "\r", ""},
      {"one byte more", most + "x",
       "script line 2: longer than 4096 bytes: text " + std::string(75, 'x') + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in("key A\n" + c.line + "\nkey B\n");
    ScriptReader reader(in);
    ASSERT_TRUE(reader.next().ok());
    auto e = reader.next();
    if (c.expectedErr.empty()) {
      ASSERT_TRUE(e.ok() && *e) << e.status().report();
      EXPECT_EQ((*e)->line, 2);
    } else {
      ASSERT_TRUE(e.status().isRefused());
      EXPECT_EQ(e.status().text(), c.expectedErr);
    }
  }
  RepeatingLines endless("A", 10000000);
  std::istream in(&endless);
  ScriptReader reader(in);
  auto e = reader.next();
  ASSERT_TRUE(e.status().isRefused());
  EXPECT_EQ(e.status().text(),
            "script line 1: longer than 4096 bytes: " + std::string(80, 'A') + "...");
  EXPECT_LE(endless.pieces(), 4096 / 64 + 2);
}

// A stream whose reads fail after `good` bytes of it, as a disk error would.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::string good) : good_(std::move(good)) {
    setg(good_.data(), good_.data(), good_.data() + good_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read"); }

 private:
  std::string good_;
};

TEST(ScriptReader, AReadThatFailsIsRefusedNamingTheLine) {
  FailingAfter buffer("key A\nkey B\nke");
  std::istream in(&buffer);
  ScriptReader reader(in);
  ASSERT_TRUE(reader.next().ok());
  ASSERT_TRUE(reader.next().ok());
  auto e = reader.next();
  ASSERT_TRUE(e.status().isRefused());
  EXPECT_EQ(e.status().text(), "script line 3: cannot be read");
}

// Line numbers go past 2^31: a script may be an endless pipe.
TEST(Script, LineNumbersBeyondThirtyTwoBits) {
  const int64_t line = (int64_t{1} << 32) + 7;
  auto e = parseScriptLine("key A", line);
  ASSERT_TRUE(e.ok() && *e);
  EXPECT_EQ((*e)->line, line);
  EXPECT_EQ(parseScriptLine("key Nope", line).status().text(),
            "script line 4294967303: unknown key: key Nope");
}

TEST(ScriptHost, TakesEachEventWhenTheProgramIsReadyForIt) {
  // Esc ends the program in the menu; the events after it are taken only to check
  // what is left, and the first key left over ends the run. The thousand events behind
  // it are never asked for.
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", testkit::TargetFixture::typical().build());
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // then "key A" up to line 1000
    int expectedStatus;
    int expectedTaken;
    std::string expectedErr;
  };
  const Case cases[] = {
      {"a key left after the end",
       {"key Esc", "expect-exit 0"},
       kExpectationFailed,
       3,
       "play: the program ended with status 0 before the event of line 3\n"},
      {"a bad line", {"key F1", "key Nope"}, kScriptUnreadable, 2, "bad line 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int taken = 0;
    auto source = [&]() -> io::Result<std::optional<ScriptEvent>> {
      if (++taken > 1000) return std::optional<ScriptEvent>();
      const std::string line = static_cast<size_t>(taken) <= c.lines.size()
                                   ? c.lines[static_cast<size_t>(taken - 1)]
                                   : "key A";
      if (line == "key Nope") return io::Status::refused("bad line " + std::to_string(taken));
      return parseScriptLine(line, taken);
    };
    std::string err;
    ScriptHost host(
        fs, source, [](std::string_view) {}, [&](std::string_view s) { err += s; });
    EXPECT_EQ(host.run({"fontblock", "T.DAT"}), c.expectedStatus);
    EXPECT_EQ(taken, c.expectedTaken);
    EXPECT_NE(err.find(c.expectedErr), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace hosts
