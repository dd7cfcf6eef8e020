// The about box: its texts for the build and for the selected site's
// server, the credits word, and the credits window with its perspective
// scroll and the writer that lays the credits out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "MarloSim.h"
#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_Files.h"
#include "QVA_Preferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmAboutBox.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmInstallation.h"

namespace {

// Answers every credits window that comes up: records its geometry and
// presses a key in it.
class TCreditsCloser {
public:
  TCreditsCloser() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* credits = dynamic_cast<TfrmAboutBoxScroll*>(QApplication::activeModalWidget());
      if (!credits || credits->property("answered").toBool()) return;
      // The scroll starts once the window is active; a window that never
      // starts it is answered all the same after a while.
      if (!credits->property("seen").isValid()) credits->setProperty("seen", QDateTime::currentMSecsSinceEpoch());
      if (!credits->Timer1->isActive() &&
          QDateTime::currentMSecsSinceEpoch() - credits->property("seen").toLongLong() < 3000)
        return;
      credits->setProperty("answered", true);
      ++Opened;
      Geometry = credits->geometry();
      Scrolling = credits->Timer1->isActive();
      QTest::keyClick(credits, Qt::Key_Space);
    });
    FTimer.start(5);
  }
  int Opened = 0;
  QRect Geometry;
  bool Scrolling = false;

private:
  QTimer FTimer;
};

int InkedPixels(const QImage& Image, int Row) {
  const auto* line = reinterpret_cast<const quint16*>(Image.constScanLine(Row));
  return int(std::count_if(line, line + Image.width(), [](quint16 p) { return p != 0; }));
}

// Columns holding any pixel that is not black.
std::pair<int, int> InkColumns(const QImage& Image) {
  int first = Image.width(), last = -1;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if ((Image.pixel(x, y) & 0xFFFFFF) != 0) first = std::min(first, x), last = std::max(last, x);
  return {first, last};
}

}  // namespace

TEST(AboutBox, VersionLineFollowsTheBuildsFlags) {
  ProjectWorkApp();
  struct Case {
    TSkerryVersionInfo Info;
    const char* Line;
  } cases[] = {
      {{false, 0, 0, 0, 0, false, false, false}, "Version (unknown) (build unknown) "},
      {{true, 3, 1, 4, 27, false, false, false}, "Version 3.1.4 (build 27) "},
      {{true, 3, 1, 4, 27, false, true, false}, "Version 3.1.4 Public Beta (build 27) "},
      {{true, 3, 1, 4, 27, true, true, false}, "Version 3.1.4 Beta (build 27) "},
      {{true, 3, 1, 4, 27, true, false, true}, "Version 3.1.4 (build 27)  Special Build"},
      {{true, 3, 1, 4, 27, false, false, false, "0ae3d55c1234"}, "Version 3.1.4 (build 27, commit 0ae3d55c1234) "},
  };
  for (const Case& c : cases) {
    TfrmAboutBox about;
    about.Initialise(nullptr, c.Info);
    EXPECT_EQ(about.lblProductVersion->text().toStdString(), c.Line);
    EXPECT_EQ(about.windowTitle().toStdString(), "About Kelvo Fitter");
    EXPECT_EQ(about.lblProductName->text().toStdString(), "Kelvo Fitter");
    EXPECT_EQ(about.lblServerLabel->text().toStdString(), "Server :");
    EXPECT_EQ(about.lblServer->text().toStdString(), "Marlo (Installation not selected)");
    EXPECT_EQ(about.btnOK->text().toStdString(), "&OK");
  }
}

TEST(AboutBox, TheProgramShowsTheVersionAndCommitItWasBuiltFrom) {
  ProjectWorkApp();
  const TSkerryVersionInfo build = BuildVersionInfo();
  ASSERT_TRUE(build.Present);
  int major = 0, minor = 0, release = 0, number = 0;
  bool special = false, pre = false, priv = false;
  ASSERT_TRUE(GetApplicationVersion(major, minor, release, number, special, pre, priv));
  EXPECT_EQ(build.Commit, GetApplicationCommit());
  ASSERT_FALSE(build.Commit.empty());
  // Built from a repository, the build counts its commits.
  if (build.Commit != "unknown") {
    EXPECT_GT(build.Build, 0);
  }
  TfrmAboutBox about;
  about.Initialise(nullptr, build);
  EXPECT_EQ(about.lblProductVersion->text().toStdString(),
            "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) +
                " (build " + std::to_string(number) + ", commit " + build.Commit + ") ");
}

TEST(AboutBox, TheCreditsWordOpensTheCreditsOverTheAboutBox) {
  ProjectWorkApp();
  TfrmAboutBox about;
  about.Initialise(nullptr);
  about.move(40, 50);
  about.show();
  TCreditsCloser closer;
  struct Case {
    const char* Typed;
    int Opened;
  } cases[] = {
      {"fitte", 0},
      {"ffitter", 0},       // the wrong "f" is not taken as a new first letter
      {"fitXfitter", 1},    // a wrong letter restarts the count
      {"FITTER", 0},
      {"fitterfitter", 2},  // the count starts again after the credits
  };
  for (const Case& c : cases) {
    closer.Opened = 0;
    about.CreditsCount = 0;
    QTest::keyClicks(about.btnOK, c.Typed);
    EXPECT_EQ(closer.Opened, c.Opened) << c.Typed;
    if (c.Opened) {
      EXPECT_EQ(closer.Geometry, about.geometry()) << c.Typed;
      EXPECT_TRUE(closer.Scrolling) << c.Typed;
      EXPECT_EQ(about.CreditsCount, 0) << c.Typed;
    }
  }
  about.hide();
}

TEST(AboutBox, CreditsThankTheUserByTheFirst19Letters) {
  using L = TCreditLine;
  const auto lines = TfrmAboutBoxScroll::CreditLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::vector<std::string> headings;
  for (const L& l : lines)
    if (l.Style == L::csHeading) headings.push_back(l.Text);
  EXPECT_EQ(headings, (std::vector<std::string>{"Software", "Graphics", "Testing", "More Testing", "Hardware", "Team Mum",
                                                "Special Effects", "The Bosses", "Thanks To", "Not Forgotten"}));
  const auto customer = std::find(lines.begin(), lines.end(), L{L::csSmall, "(Valued Customer)"});
  ASSERT_NE(customer, lines.end());
  const auto at = size_t(customer - lines.begin());
  EXPECT_EQ(lines[at - 1], (L{L::csName, "ABCDEFGHIJKLMNOPQRS"}));
  for (size_t i = at - 4; i < at - 1; ++i) EXPECT_EQ(lines[i].Style, L::csBlank);
  EXPECT_NE(lines[at - 5].Style, L::csBlank);
  // After the heading "Software": two blanks, then its first name.
  EXPECT_EQ(lines[1].Style, L::csBlank);
  EXPECT_EQ(lines[2].Style, L::csBlank);
  EXPECT_EQ(lines[3].Style, L::csName);
  EXPECT_EQ(lines.back().Style, L::csFinale);

  // Letters, not bytes: a name in other alphabets is cut between letters.
  const auto accented = TfrmAboutBoxScroll::CreditLines("Zo\u00eb \u00c5ngstr\u00f6m-\u00d8deg\u00e5rd Jr");
  const auto thanked = std::find(accented.begin(), accented.end(), L{L::csSmall, "(Valued Customer)"});
  ASSERT_NE(thanked, accented.end());
  EXPECT_EQ(*(thanked - 1), (L{L::csName, "Zo\u00eb \u00c5ngstr\u00f6m-\u00d8deg\u00e5r"}));

  const auto anonymous = TfrmAboutBoxScroll::CreditLines("");
  EXPECT_EQ(std::find(anonymous.begin(), anonymous.end(), L{L::csSmall, "(Valued Customer)"}), anonymous.end());
  EXPECT_EQ(anonymous.size(), lines.size() - 5);
}

TEST(AboutBox, TheScrollLeansTheCreditsAwayWithTheFarEdgeAtTheTop) {
  ProjectWorkApp();
  // Each source row carries its own number, so every view pixel tells
  // which row of the credits it shows.
  QImage source(400, 2000, QImage::Format_RGB16);
  for (int r = 0; r < source.height(); ++r) {
    auto* line = reinterpret_cast<quint16*>(source.scanLine(r));
    std::fill(line, line + source.width(), quint16(r));
  }
  QLabel view;
  view.resize(400, 300);
  TSWScroll scroll;
  scroll.Initialise(source, &view);
  EXPECT_EQ(scroll.Position, -2000);
  EXPECT_EQ(scroll.EndPosition, 800);
  EXPECT_EQ(scroll.ViewBitmap.size(), QSize(400, 300));
  EXPECT_EQ(scroll.ViewBitmap.format(), QImage::Format_RGB16);

  // At the start nothing has come into view.
  scroll.GenScrollBitmap(-2000);
  for (int y = 0; y < 300; ++y) ASSERT_EQ(InkedPixels(scroll.ViewBitmap, y), 0) << y;

  // Half-way in: the near (bottom) row is as wide as the view, the far rows
  // are not there yet.
  scroll.GenScrollBitmap(-1000);
  EXPECT_EQ(InkedPixels(scroll.ViewBitmap, 0), 0);
  EXPECT_GE(InkedPixels(scroll.ViewBitmap, 299), 397);
  EXPECT_EQ(scroll.ViewBitmap.pixel(200, 299), QImage(source.copy(0, 999, 1, 1)).pixel(0, 0));

  // Later the far edge shows the row at the position, about 36 pixels wide
  // and centred; the rows widen towards the viewer.
  scroll.GenScrollBitmap(500);
  const auto* top = reinterpret_cast<const quint16*>(scroll.ViewBitmap.constScanLine(0));
  EXPECT_EQ(top[200], 500);
  EXPECT_NEAR(InkedPixels(scroll.ViewBitmap, 0), 36, 2);
  EXPECT_EQ(top[170], 0);
  EXPECT_EQ(top[230], 0);
  scroll.GenScrollBitmap(1);
  EXPECT_LT(InkedPixels(scroll.ViewBitmap, 0), InkedPixels(scroll.ViewBitmap, 100));
  EXPECT_LT(InkedPixels(scroll.ViewBitmap, 100), InkedPixels(scroll.ViewBitmap, 200));

  // The end position ends the scroll.
  scroll.Position = 799;
  EXPECT_TRUE(scroll.Scroll());
  EXPECT_EQ(scroll.Position, 800);
  EXPECT_FALSE(scroll.Scroll());
  EXPECT_EQ(scroll.Position, 800);
}

TEST(AboutBox, CreditsWindowRestartsOnEveryActivationAndClosesAtTheEndOrOnAKey) {
  ProjectWorkApp();
  TfrmAboutBoxScroll credits;
  credits.UserName = "tester";
  credits.resize(420, 300);
  credits.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&credits, 5000));
  credits.FormActivate();
  const int height = credits.imgSource.height();
  EXPECT_EQ(credits.imgSource.width(), 420);
  EXPECT_GT(height, 300);  // grown to hold every credit
  EXPECT_EQ(credits.Scroller->Position, -height + 1);  // one step drawn at once
  EXPECT_TRUE(credits.Timer1->isActive());
  EXPECT_EQ(credits.Timer1->interval(), 40);

  credits.Scroller->Position = 300;
  credits.FormActivate();
  EXPECT_EQ(credits.Scroller->Position, -height + 1);

  // Reaching the end closes the window on the next tick.
  credits.Scroller->Position = 800;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !credits.isVisible(); }, 5000));

  credits.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&credits, 5000));
  credits.FormActivate();
  QTest::keyClick(&credits, Qt::Key_A);
  EXPECT_FALSE(credits.isVisible());
  EXPECT_FALSE(credits.Timer1->isActive());
}

TEST(AboutBox, BitmapWriterLaysLinesDownwardsAndGrowsTheBitmap) {
  ProjectWorkApp();
  QImage bitmap(200, 20, QImage::Format_RGB32);
  bitmap.fill(Qt::black);
  TBitmapWriter writer(&bitmap);
  writer.EnsureSize(100, 10);
  EXPECT_EQ(bitmap.size(), QSize(200, 20));  // never shrinks

  writer.Font.setPointSize(16);
  const QFontMetrics metrics(writer.Font);
  writer.SetAutoResizeY(true);
  writer.AppendTextCentred("Hello");
  EXPECT_EQ(writer.LineTop, 10 + metrics.height() + 5);
  EXPECT_EQ(bitmap.height(), 10 + metrics.height() + 10);
  const auto [first, last] = InkColumns(bitmap);
  ASSERT_GE(last, first);
  EXPECT_NEAR(first, 200 - 1 - last, 4);  // centred

  // A blank line is as high as "a" in the font last written with, whatever
  // font comes next.
  const int before = writer.LineTop;
  writer.Font.setPointSize(40);
  writer.AppendText("");
  EXPECT_EQ(writer.LineTop, before + metrics.height() + 5);

  QImage picture(10, 8, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QImage page(100, 10, QImage::Format_RGB32);
  page.fill(Qt::black);
  TBitmapWriter pictures(&page);
  pictures.SetAutoResizeY(true);
  pictures.AppendBitmapCentred(picture, 2, 1);
  EXPECT_EQ(page.height(), 10 + 8 + 10);
  EXPECT_EQ(pictures.LineTop, 10 + 8 + 5);
  EXPECT_EQ(InkColumns(page), (std::pair<int, int>{40, 59}));
}

// The Help menu's "&About..." shows the box for the installation of the
// selected tree node.
class AboutBoxFromMainWindow : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterMainProgramModules();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->SetEvents();
  }
  void TearDown() override {
    director.reset();
    qva.reset();
    TProjectWorkTest::TearDown();
  }
  // The server line of the box the menu item shows.
  std::string ShownServerLine() {
    std::string line;
    WhenModal<TfrmAboutBox>([&line](TfrmAboutBox* About) {
      line = About->lblServer->text().toStdString();
      About->btnOK->click();
    });
    director->MainForm()->mnuAbout->trigger();
    return line;
  }
  std::unique_ptr<TQVA> qva;
  std::unique_ptr<TddSkerry> director;
};

TEST_F(AboutBoxFromMainWindow, ShowsTheServerVersionOfTheSelectedSite) {
  EXPECT_EQ(ShownServerLine(), "Marlo (Installation not selected)");

  StartSim("127.0.0.233", "project HOME status=closed\n");
  Sim->SetVersion("2.5.3", "100");
  director->LocalSite->HostName->SetAsString("");
  director->LocalSite->IPAddress->SetAsString("127.0.0.233");
  QTreeWidgetItem* site = director->AddSiteToTree(director->LocalSite);
  ASSERT_NE(site, nullptr);
  director->Explorer->ExpandNode(site);
  ASSERT_GT(site->childCount(), 0);
  // A project node below the site counts as the site's selection.
  director->Explorer->SelectNode(site->child(0));
  EXPECT_EQ(ShownServerLine(), "Marlo v2.5.3 (build 100)");
}
