// The element tree of the board screen:
//
//   PanelBoard                      panelBase: background + PanelHandlerBoard
//     PanelTop                      the player, the opponent and the board's details
//       PanelRival                  ImagePlayer, PlayerName, MiddleScorePanel/MidScore,
//                                   ImageContainerOpponent/ImageOpponent, OpponentName
//       PanelInfo                   TextBoardType, TextRaund, ImageFlag, TextRemainingRaund, TextBoardId
//       PanelInteraction            PanelGameNameContainer/TextGameName,
//                                   PanelDuelBoardScoreContainer/TextDuelBoardScore
//     BoardGridBase                 the frame (clips the zoomed board)
//       BoardGrid                   the 144 board tiles, named BT_<col>_<row> while in use
//     PanelLetterPlaces             Slot0 … Slot6: the rack
//     PanelBottom                   ButtonHome, ButtonRecycle (the bin), ButtonZoom, ButtonReset,
//                                   ButtonPlay/TextPlayButton
//     PT0 … PT6                     the rack tiles while dragged (else under their slot or cell)
#pragma once

namespace lv {

class Element;
class PanelHandlerBoard;

PanelHandlerBoard* BuildBoardScreen(Element& parent);

}  // namespace lv
