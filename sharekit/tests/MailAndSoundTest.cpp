/*
 * Tests the mailer and the sound file dialog with the launcher and the sound layer set to record.
 * A send is checked by reading the message file that was passed as the sole argument of the one
 * recorded launch. The sound check reads what the sound layer was asked to play. The dialog is
 * driven by a DialogScript, which runs a callback on the open dialog and closes it with IDCANCEL.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Launcher.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/Sound.h"
#include "sharekit/CMapiMailer.h"
#include "sharekit/CSoundFileDialog.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, giving an empty string if it cannot be opened.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MailerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::Launcher::setRecording(true);
    skarn::Launcher::clearRecorded();
    ::setenv("SKARN_MAIL_PROGRAM", "mailer", 1);
    m_home = std::getenv("SKARN_HOME");
    // Two calendar files in SKARN_HOME serve as attachments.
    std::ofstream(m_home / "DB0001.tmp") << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    std::ofstream(m_home / "DB0002.tmp") << "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n";
    ASSERT_TRUE(m_mailer.Initialize());
  }
  void TearDown() override {
    ::unsetenv("SKARN_MAIL_PROGRAM");
    skarn::Launcher::setRecording(false);
  }
  // The message file the mail program was given.
  std::string sentMessage() {
    auto launched = skarn::Launcher::recorded();
    // Anything other than one launch with one argument gives an empty message, so the finds that
    // follow fail.
    if (launched.size() != 1 || launched[0].arguments.size() != 1) return {};
    return readFile(launched[0].arguments[0]);
  }

  fs::path m_home;
  CMapiMailer m_mailer;
};

TEST_F(MailerTest, AMessageWithTwoAttachmentsReachesTheMailProgram) {
  CEmailAddress to[] = {{"Ann Example", "ann@example.org"}, {"Bob", "bob@example.org"}};
  std::string first = (m_home / "DB0001.tmp").string(), second = (m_home / "DB0002.tmp").string();
  CPtrArray paths, names;
  paths.Add(const_cast<char*>(first.c_str()));
  paths.Add(const_cast<char*>(second.c_str()));
  names.Add(const_cast<char*>("Dentist.vcs"));
  names.Add(const_cast<char*>("Board meeting.vcs"));
  // 0 is success, as in MAPI.
  EXPECT_EQ(m_mailer.SendMultipleMailAttachmentsWithUI(nullptr, 2, to, "Two events",
                                                       "See the attached events.", &paths, &names),
            0u);
  std::string mail = sentMessage();
  EXPECT_NE(mail.find("To: \"Ann Example\" <ann@example.org>,"), std::string::npos) << mail;
  EXPECT_NE(mail.find("<bob@example.org>"), std::string::npos);
  EXPECT_NE(mail.find("Subject: Two events"), std::string::npos);
  EXPECT_NE(mail.find("See the attached events."), std::string::npos);
  EXPECT_NE(mail.find("filename=\"Dentist.vcs\""), std::string::npos);
  EXPECT_NE(mail.find("filename=\"Board meeting.vcs\""), std::string::npos);

  // More paths than names: refused before anything is handed on.
  skarn::Launcher::clearRecorded();
  // Two paths with one name are refused by throwing; because the record was cleared just before,
  // an empty record shows that nothing was launched.
  names.RemoveAt(1);
  EXPECT_THROW(
      m_mailer.SendMultipleMailAttachmentsWithUI(nullptr, 2, to, "Two events", nullptr, &paths, &names),
      CInvalidArgException*);
  EXPECT_TRUE(skarn::Launcher::recorded().empty());
}

TEST_F(MailerTest, OneAttachmentOrNoneAndWithoutRecipients) {
  std::string path = (m_home / "DB0001.tmp").string();
  // No recipients and a null list give a message without a To: line.
  EXPECT_EQ(
      m_mailer.SendMailAttachmentWithUI(nullptr, 0, nullptr, "An event", nullptr, path.c_str(), "Event.vcs"),
      0u);
  std::string mail = sentMessage();
  EXPECT_NE(mail.find("filename=\"Event.vcs\""), std::string::npos) << mail;
  EXPECT_EQ(mail.find("To:"), std::string::npos);

  // A copy shares the library; a missing attachment is reported as it is.
  CMapiMailer copy(m_mailer);
  skarn::Launcher::clearRecorded();
  CEmailAddress to("Ann", "ann@example.org");
  // A missing attachment file gives MAPI_E_ATTACHMENT_NOT_FOUND.
  EXPECT_EQ(copy.SendMailAttachmentWithUI(nullptr, 1, &to, "x", nullptr, "/nowhere/missing.vcs", "m.vcs"),
            MAPI_E_ATTACHMENT_NOT_FOUND);
  EXPECT_EQ(copy.SendMailWithUI(nullptr, "Hello", 1, &to), 0u);
  EXPECT_NE(sentMessage().find("Subject: Hello"), std::string::npos);
}

// The file dialog and the buttons of its template.
HWND findDescendant(HWND top, int id) {
  // Searches depth first, so buttons are found at any depth below the dialog and the first match
  // is returned.
  for (HWND child = ::GetWindow(top, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id) return child;
    if (HWND inner = findDescendant(child, id)) return inner;
  }
  return nullptr;
}

TEST(SoundFileDialog, PlayFollowsTheSelectionAndStopFollowsPlay) {
  CWinApp app{"Skarn Desktop"};
  fs::path home = std::getenv("SKARN_HOME");
  fs::create_directories(home / "Sounds");
  std::ofstream(home / "Sounds" / "chime.wav") << "RIFF";
  skarn::Sound::takeRecorded();
  skarn::DialogScript::clear();

  // Each flag starts at the opposite of what is expected, so a callback that never ran fails the
  // checks.
  bool playEnabledAtStart = false, stopEnabledAtStart = true, stopEnabledAfterPlay = false;
  skarn::DialogScript::expect({"Open",
                               [&](HWND dialog) {
                                 HWND play = findDescendant(dialog, IDC_SOUND_PLAY);
                                 HWND stop = findDescendant(dialog, IDC_SOUND_STOP);
                                 ASSERT_NE(play, nullptr);
                                 ASSERT_NE(stop, nullptr);
                                 playEnabledAtStart = ::IsWindowEnabled(play);
                                 stopEnabledAtStart = ::IsWindowEnabled(stop);
                                 ::SendMessage(play, BM_CLICK, 0, 0);
                                 stopEnabledAfterPlay = ::IsWindowEnabled(stop);
                                 ::SendMessage(stop, BM_CLICK, 0, 0);
                               },
                               IDCANCEL});
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "Options", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                             nullptr, 0));
  // The owner is made the main window for the dialog's run and released before it is destroyed.
  app.m_pMainWnd = &owner;
  CSoundFileDialog dialog((home / "Sounds").string().c_str(), TRUE, "wav", "chime.wav",
                          OFN_HIDEREADONLY | OFN_EXPLORER, "Sounds (*.wav)|*.wav||", &owner);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(playEnabledAtStart);
  EXPECT_FALSE(stopEnabledAtStart);
  EXPECT_TRUE(stopEnabledAfterPlay);
  auto played = skarn::Sound::takeRecorded();
  // Play, then Stop, gives two records: the chime played asynchronously from its file, then an
  // empty name.
  ASSERT_EQ(played.size(), 2u);
  EXPECT_NE(played[0].name.find("chime.wav"), std::string::npos);
  EXPECT_EQ(played[0].flags, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));
  EXPECT_EQ(played[1].name, "");
  app.m_pMainWnd = nullptr;
  owner.DestroyWindow();
}

}  // namespace
