#pragma once
// The message codes of the program: every code that any part of it posts,
// sends, drags or uses as the label of a stored message, each defined here
// once and used by name everywhere else. The platform's own codes
// (B_QUIT_REQUESTED, B_TRASH_TARGET, ...) live in AppDefs.h.
//
// Codes are formed from their characters with the first in the most
// significant byte. 'New' and 'row' have three characters and therefore a
// zero top byte; they are not padded with a blank, because stored song files
// carry 'row' as it is.
//
// Each entry names the code and, after it, the fields the message carries.

#include <array>

#include "SupportDefs.h"

#define TBX_MESSAGE_CODES(X)                                                        \
    /* Application commands, handled by the application object. */                \
    X(kMsgNewSong, 'New')            /* -- */                                      \
    X(kMsgOpen, 'Open')              /* -- */                                      \
    X(kMsgOpenFile, 'OpeF')          /* "refs" entry_ref */                        \
    X(kMsgOpenRecent0, 'Ope0')       /* -- ; the recent file with index 0 */       \
    X(kMsgOpenRecent1, 'Ope1')                                                     \
    X(kMsgOpenRecent2, 'Ope2')                                                     \
    X(kMsgOpenRecent3, 'Ope3')                                                     \
    X(kMsgOpenRecent4, 'Ope4')                                                     \
    X(kMsgSave, 'Save')              /* -- */                                      \
    X(kMsgSaveAs, 'SavA')            /* -- */                                      \
    X(kMsgSaveFile, 'SavF')          /* "directory" entry_ref, "name" string */    \
    X(kMsgShowPatternWindow, 'Win0') /* -- */                                      \
    X(kMsgShowSongWindow, 'Win1')    /* -- */                                      \
    X(kMsgShowDrumsetWindow, 'Win2') /* -- */                                      \
    X(kMsgMoveToWorkspace, 'Work')   /* "workspaces" int32, added by the window */ \
    X(kMsgHelp, 'Help')              /* "helppage" int32, added by the window */   \
    X(kMsgDocumentation, 'Docu')     /* -- */                                      \
    /* Transport: application -> song, then broadcast to the windows. */          \
    X(kMsgPlayPattern, 'plyp')       /* -- */                                      \
    X(kMsgPlaySong, 'plys')          /* -- */                                      \
    X(kMsgStop, 'stop')              /* -- */                                      \
    /* Playback clock: tick thread -> ticker -> song. */                          \
    X(kMsgTick, 'tick')              /* -- */                                      \
    /* Window updates, broadcast by the application. */                           \
    X(kMsgFullUpdate, 'FUpd')        /* -- */                                      \
    X(kMsgRecentFilesChanged, 'Rcnt') /* -- */                                     \
    /* Synthesizer link. */                                                       \
    X(kMsgCheckSynthesizer, 'chkc')  /* -- */                                      \
    X(kMsgStartSynthesizer, 'IMSt')  /* -- */                                      \
    X(kMsgSynthesizerSettings, 'IMPr') /* -- */                                    \
    X(kMsgOpenSettings, 'Sett')      /* --; sent to the synthesizer itself */      \
    /* Editing. */                                                                \
    X(kMsgPlayInstrument, 'psnd')    /* "be:value" bool, "key" int8 */             \
    X(kMsgSetKey, 'setk')            /* "key" int8 */                              \
    X(kMsgSetVelocity, 'setv')       /* "be:value" int32 */                        \
    X(kMsgMouseButtonMode, 'mbut')   /* "be:value" int32 mode, "mousebutton" int32 */ \
    X(kMsgPatternNumber, 'ptnr')     /* "be:value" int32, pattern 1..12 */         \
    X(kMsgTrashPattern, 'pttr')      /* control invocation fields only */          \
    X(kMsgDropInstrument, 'drop')    /* "be:value" int32 instrument key */         \
    X(kMsgDragRow, 'drgr')           /* "instrumentRow" pointer to the row view */ \
    X(kMsgVolume, 'volu')            /* "be:value" int32, 0..127 */                \
    X(kMsgSpeed, 'sped')             /* "be:value" int32, 40..600 */               \
    X(kMsgUpdatePlayback, 'upda')    /* -- */                                      \
    X(kMsgDelayedDrag, 'ddrg')       /* -- */                                      \
    X(kMsgSetNote, 'setn')           /* model message of the step grid */          \
    X(kMsgPlaylist, 'plls')          /* model message of the playlist field */     \
    /* Drag and drop. */                                                          \
    X(kMsgInstrument, 'TbxM')        /* "key" int8 */                              \
    X(kMsgDragPattern, 'drpt')       /* "source" int32 1..12, "be:actions" int32, [ "destination" int32 ] */ \
    X(kMsgDragPlaylistEntry, 'remp') /* "nr" int32 1..12, "be:sender" messenger */ \
    /* Labels of stored and handed-over messages, never posted. */                \
    X(kMsgSongFile, 'tbrx')          /* the song document */                       \
    X(kMsgSongPart, 'part')          /* one part of the song document */           \
    X(kMsgSongRow, 'row')            /* one row of a part */                       \
    X(kMsgNewRow, 'newr')            /* a row record handed to the pattern */

#define TBX_DEFINE_MESSAGE_CODE(name, code) inline constexpr uint32 name = code;
TBX_MESSAGE_CODES(TBX_DEFINE_MESSAGE_CODE)
#undef TBX_DEFINE_MESSAGE_CODE

// Every code above, in the order listed; for checks that they stay distinct.
#define TBX_LIST_MESSAGE_CODE(name, code) name,
inline constexpr std::array kAllMessageCodes{TBX_MESSAGE_CODES(TBX_LIST_MESSAGE_CODE)};
#undef TBX_LIST_MESSAGE_CODE

// The recent-file commands are consecutive: the index of the file to open is
// code - kMsgOpenRecent0.
inline constexpr int32 kRecentFileCommands = 5;
static_assert(kMsgOpenRecent4 - kMsgOpenRecent0 == kRecentFileCommands - 1);
