// SPDX-License-Identifier: GPL-3.0-or-later
// The graph out of the window: the points as text, image files in the
// format the name asks for, drawn as the window shows the graph without
// its overlay, saves that fail with the reason and keep the old file, and
// where the save dialog starts.
#include "app/graph_popup/tools/graph_export.hpp"

#include <stdlib.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include "support/nearly_full_folder.hpp"
#endif
#include "tools_fixture.hpp"

namespace potential {
namespace {

namespace fs = std::filesystem;

const char* const tab_separated = "0.3\t1\n0.1\t4\n0.2\t2\n-0.5\t0.5\n0.1\t3\n0.4\t0\n";

#if defined(_WIN32)
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

// A folder of the test's own, taken away with what is in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
#if defined(_WIN32)
    for (int i = 0; path_.empty(); ++i) {
      const fs::path folder = fs::temp_directory_path() / ("potential-tools-" + std::to_string(i));
      if (fs::create_directory(folder)) {
        path_ = folder.string();
      }
    }
#else
    char name[] = "/tmp/potential-tools-XXXXXX";
    path_ = ::mkdtemp(name) != nullptr ? name : "";
#endif
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const {
    return path_;
  }
  std::string file(const std::string& name) const {
    return path_ + separator + name;
  }

 private:
  std::string path_;
};

std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

const char* format_name(FileFormat format) {
  switch (format) {
    case FileFormat::png:
      return "PNG";
    case FileFormat::jpeg:
      return "JPEG";
    case FileFormat::pdf:
      return "PDF";
    case FileFormat::svg:
      return "SVG";
    default:
      return "points";
  }
}

// What the exporter asks the drawing for: it writes a file that says which
// format, at which size and scale, whether an overlay or marks came with
// the scene, under which title; or it fails as told.
struct StandIn {
  std::string failure;  // the reason it gives, when it is to fail
  std::size_t padding = 0;
  mutable std::vector<PlotScene> scenes;

  ImageMaking making() const {
    return {[this](const PlotScene& scene) -> std::optional<Picture> {
              scenes.push_back(scene);
              return std::nullopt;  // only the drawing can make pixels
            },
            [this](const PlotScene& scene, FileFormat format, std::string_view title,
                   std::string& error) -> std::optional<std::string> {
              scenes.push_back(scene);
              if (!failure.empty()) {
                error = failure;
                return std::nullopt;
              }
              std::ostringstream file;
              file << format_name(format) << " " << scene.width << "x" << scene.height << " at "
                   << scene.scale << (scene.overlay.empty() ? "" : " with the overlay") << " of "
                   << title;
              return file.str() + std::string(padding, ' ');
            }};
  }
};

class GraphExportTest : public test_support::PlotToolsTest {
 protected:
  RunState run;
  StandIn drawing;
  GraphExporter exporter{tools, run, drawing.making()};
};

TEST_F(GraphExportTest, ThePointsAsTextForTheClipboardAndFiles) {
  EXPECT_EQ(exporter.pointsText(), tab_separated);
  EXPECT_EQ(exporter.pointsFile(FileFormat::tsv), tab_separated);
  EXPECT_EQ(exporter.pointsFile(FileFormat::csv),
            "x,y\n0.3,1\n0.1,4\n0.2,2\n-0.5,0.5\n0.1,3\n0.4,0\n");
  const PointsCopy copy = exporter.copyPoints();
  EXPECT_EQ(copy.text, tab_separated);
  EXPECT_TRUE(copy.outcome.done);
  EXPECT_EQ(copy.outcome.message,
            "Copied 6 points to the clipboard: one line per point, x and y separated by a tab.");
}

// The format is the one the name's extension asks for; images are drawn at
// twice the device pixel ratio (PNG, JPEG) or at the plot's size on the
// screen (PDF, SVG), without the readout's ring or a box being drawn, with
// the marks; the points files hold every point.
TEST_F(GraphExportTest, SavesTheFormatTheNameAsksFor) {
  tools.resize({704, 408, 1.5});
  person.key(Key::home);
  person.key(Key::m);  // a mark, and the cursor's ring over it
  person.press(person.centre(), MouseButton::right);
  person.moveHolding(person.centre() + PixelPoint{40, 30}, MouseButton::right);
  ASSERT_FALSE(tools.scene().overlay.empty());

  TemporaryFolder folder;
  struct Format {
    const char* name;
    std::string saved;
  };
  const Format formats[] = {{"graph.png", "PNG 2112x1224 at 3 of V tegen x"},
                            {"graph.PNG", "PNG 2112x1224 at 3 of V tegen x"},
                            {"graph.jpg", "JPEG 2112x1224 at 3 of V tegen x"},
                            {"graph.jpeg", "JPEG 2112x1224 at 3 of V tegen x"},
                            {"graph.pdf", "PDF 704x408 at 1 of V tegen x"},
                            {"graph.svg", "SVG 704x408 at 1 of V tegen x"},
                            {"points.csv", "x,y\n0.3,1\n0.1,4\n0.2,2\n-0.5,0.5\n0.1,3\n0.4,0\n"},
                            {"points.tsv", tab_separated},
                            {"points.txt", tab_separated}};
  for (const Format& format : formats) {
    const std::string path = folder.file(format.name);
    const ExportOutcome outcome = exporter.save(path);
    EXPECT_TRUE(outcome.done) << format.name << ": " << outcome.message;
    EXPECT_EQ(outcome.message, "Saved " + path);
    EXPECT_EQ(contents(path), format.saved) << format.name;
  }
  ASSERT_FALSE(drawing.scenes.empty());
  for (const PlotScene& scene : drawing.scenes) {
    int mark_squares = 0;
    for (const ScenePrimitive& primitive : scene.graph) {
      const auto* markers = std::get_if<Markers>(&primitive.shape);
      mark_squares += markers != nullptr && markers->shape == Markers::Shape::square;
    }
    EXPECT_EQ(mark_squares, 1);
  }

  // An extension no writer takes is refused, with the reason and no file.
  for (const char* name : {"graph.bmp", "graph.gif", "graph"}) {
    const std::string path = folder.file(name);
    const ExportOutcome outcome = exporter.save(path);
    EXPECT_FALSE(outcome.done) << name;
    EXPECT_FALSE(fs::exists(path)) << name;
    EXPECT_EQ(outcome.message.rfind("Could not save " + path + ": ", 0), 0u) << outcome.message;
    EXPECT_NE(outcome.message.find(".png, .jpg, .jpeg, .pdf, .svg, .csv, .tsv or .txt"),
              std::string::npos);
  }
}

// What the drawing could not make is said, and nothing is written; the
// clipboard is left as it was when its image cannot be had.
TEST_F(GraphExportTest, AnImageThatCannotBeMadeSaysWhy) {
  TemporaryFolder folder;
  const std::string path = folder.file("graph.png");
  {
    std::ofstream old(path);
    old << "the graph saved before";
  }
  drawing.failure =
      "its 1408 \u00d7 816 pixels need 4.6 MB of memory, which the system did "
      "not give";
  const ExportOutcome outcome = exporter.save(path);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message, "Could not save " + path + ": " + drawing.failure);
  EXPECT_EQ(contents(path), "the graph saved before");

  const ImageCopy copy = exporter.copyImage();
  EXPECT_FALSE(copy.image.has_value());
  EXPECT_FALSE(copy.outcome.done);
  EXPECT_EQ(copy.outcome.message,
            "Could not copy the image: its 1408 \u00d7 816 pixels need 4.6 MB of memory, which the "
            "system did not give; the clipboard is as it was.");
  EXPECT_TRUE(drawing.scenes.back().overlay.empty());
}

// A name no one could type or see again, or longer than a file system's
// names, is refused with the reason, and nothing is made.
TEST_F(GraphExportTest, ANameWithAControlCharacterOrTooLongIsRefused) {
  TemporaryFolder folder;
  struct Case {
    std::string name;
    std::string shown;  // as the message shows it
    std::string why;
  };
  const Case cases[] = {
      {"graph\n.png", "graph\\x0a.png", "the name holds a control character (a line break)"},
      {"graph\t1.svg", "graph\\x091.svg", "the name holds a control character (a tab)"},
      {"gr\x1b[2Japh.png", "gr\\x1b[2Japh.png", "a control character (one that cannot be seen)"},
      {std::string(296, 'v') + ".png", std::string(296, 'v') + ".png",
       "the name is 300 bytes long, and a file's name may have at most 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ExportOutcome outcome = exporter.save(folder.file(c.name));
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message.rfind("Could not save " + folder.file(c.shown) + ": ", 0), 0u)
        << outcome.message;
    EXPECT_NE(outcome.message.find(c.why), std::string::npos) << outcome.message;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0);
}

// The system's words, on POSIX; the Windows build's are the seam's tests'.
#if !defined(_WIN32)
TEST_F(GraphExportTest, ASaveIntoAFolderThatIsNotThereSaysWhy) {
  TemporaryFolder folder;
  const std::string path = folder.file("missing/folder/graph.png");
  const ExportOutcome outcome = exporter.save(path);
  EXPECT_FALSE(outcome.done);
  EXPECT_EQ(outcome.message, "Could not save " + path + ": No such file or directory");
  EXPECT_EQ(run.last_save_folder, "");
}

// On a disk that is full, or fills part way, every format fails with the
// system's reason; a new file is not made and an old one is kept, byte for
// byte, with no part-written file beside it.
TEST_F(GraphExportTest, OnAFullDiskASaveSaysWhyAndKeepsTheOldFile) {
  drawing.padding = 64 * 1024;  // more than the pages left
  for (const int pages_left : {0, 1}) {
    test_support::NearlyFullFolder disk;
    if (!disk.available()) {
      GTEST_SKIP() << disk.whyNot();
    }
    const std::vector<std::string> formats = {"png", "jpg", "pdf", "svg", "csv"};
    const std::string old_bytes = "the graph saved before";
    for (const std::string& format : formats) {
      std::ofstream old(disk.file("old.") + format);
      old << old_bytes;
    }
    ASSERT_TRUE(disk.fill(pages_left));
    for (const std::string& format : formats) {
      for (const char* name : {"old.", "new."}) {
        const std::string path = disk.file(name) + format;
        if (format == "csv" && pages_left > 0) {
          continue;  // six points fit in the page left
        }
        SCOPED_TRACE(path + " with pages left: " + std::to_string(pages_left));
        const ExportOutcome outcome = exporter.save(path);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, "Could not save " + path + ": No space left on device");
      }
      EXPECT_EQ(contents(disk.file("old.") + format), old_bytes);
    }
    std::vector<std::string> expected;
    for (const std::string& format : formats) {
      expected.push_back("old." + format);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(disk.names(), expected);
  }
}

// A HOME that names no folder a dialog can show (its bytes are not UTF-8)
// does not send saves to wherever the program was started from unsaid: the
// dialog starts in a folder that is there, and the message says why.
TEST_F(GraphExportTest, AHomeThatIsNotTextIsNotUsedUnsaid) {
  TemporaryFolder folder;
  const std::string home = folder.path() + "/h\xff";
  ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
  const char* saved = std::getenv("HOME");
  const std::string before = saved != nullptr ? saved : "";
  ::setenv("HOME", home.c_str(), 1);
  const SaveDialogStart start = exporter.saveStart();
  ::setenv("HOME", before.c_str(), 1);

  const std::string started_in = start.path.substr(0, start.path.rfind('/'));
  EXPECT_TRUE(is_folder(started_in)) << start.path;
  EXPECT_EQ(start.path.find("\xff"), std::string::npos);
  EXPECT_EQ(start.note.rfind("HOME (" + folder.path() + "/h\\xff) is not valid UTF-8", 0), 0u)
      << start.note;
  EXPECT_EQ(start.note, "HOME (" + folder.path() +
                            "/h\\xff) is not valid UTF-8, which file names here must be; the save "
                            "dialog starts in " +
                            started_in + ".");
  EXPECT_EQ(exporter.saveStart().note, "");
}
#endif

// Each window of a run offers a name of its own, in the folder saved to
// last.
TEST_F(GraphExportTest, EachWindowOffersItsOwnNameInTheFolderLastSavedTo) {
  PlotTools second_tools({"V tegen x", test_support::unsorted_x, test_support::unsorted_y},
                         test_support::plot_area);
  GraphExporter second(second_tools, run, drawing.making());
  EXPECT_EQ(exporter.graphNumber(), 1);
  EXPECT_EQ(second.graphNumber(), 2);
  EXPECT_EQ(run.graphs_shown, 2);
  const HomePlaces places = home_places();
  EXPECT_EQ(exporter.saveStart().path,
            home_start(places, is_folder).path + separator + "V tegen x (graph 1).png");
  EXPECT_EQ(second.saveStart().path.substr(second.saveStart().path.rfind(separator) + 1),
            "V tegen x (graph 2).png");

  TemporaryFolder folder;
  ASSERT_TRUE(exporter.save(folder.file("first.png")).done);
  EXPECT_EQ(run.last_save_folder, folder.path());
  EXPECT_EQ(second.saveStart().path, folder.file("V tegen x (graph 2).png"));
}

}  // namespace
}  // namespace potential
