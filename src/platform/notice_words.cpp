#include "platform/notice_words.h"

namespace kestora {

NoticeText WordsOf(const Notice& notice) {
  NoticeText words;
  switch (notice.Kind) {
    case NoticeKind::Paused:
      words.Append("Paused \xE2\x80\x94 Pause or Alt+P goes on");
      break;
    case NoticeKind::GoingOn:
      words.Append("Going on");
      break;
    case NoticeKind::Hurrying:
      words.Append("Hurrying: 8 times faster, silent");
      break;
    case NoticeKind::CardResumed:
      words.Append("Card resumed \xE2\x80\x94 Alt+N starts a new card");
      break;
    case NoticeKind::SoundOff:
      words.Append("Sound off");
      break;
    case NoticeKind::SoundOn:
      words.Append("Sound on");
      break;
    case NoticeKind::Volume:
      words.Append("Volume ");
      words.AppendInt(notice.Number);
      words.Append(" of ");
      words.AppendInt(notice.Of);
      break;
    case NoticeKind::SpeechOn:
      words.Append("Speech on");
      break;
    case NoticeKind::SpeechOff:
      words.Append("Speech off");
      break;
    case NoticeKind::DisplayMode:
      words.Append("Display: ");
      words.Append(notice.Name);
      break;
    case NoticeKind::Saved:
      words.Append("Screenshot saved as ");
      words.Append(notice.Name);
      break;
    case NoticeKind::NotSaved:
      words.Append("Cannot write ");
      words.Append(notice.Name);
      break;
    case NoticeKind::NoFreeName:
      words.Append("No free screenshot name");
      break;
    case NoticeKind::KeysHint:
      words.Append("Alt+H lists the window's keys");
      break;
    case NoticeKind::TableLink:
      words.Append("Join at ");
      words.Append(notice.Name);
      break;
    case NoticeKind::Hosting:
      words.Append("Host of a table");
      break;
    case NoticeKind::Seated:
      words.Append("Seat for bettor ");
      words.AppendInt(notice.Number);
      break;
    case NoticeKind::Watching:
      words.Append("Watching");
      break;
    case NoticeKind::WaitingForHost:
      words.Append("Waiting for the host");
      break;
    case NoticeKind::NotAtTable:
      words.Append("Alt+T shows a table's link at a table");
      break;
  }
  return words;
}

}  // namespace kestora
