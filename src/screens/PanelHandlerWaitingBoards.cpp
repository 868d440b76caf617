#include "screens/PanelHandlerWaitingBoards.h"

#include <algorithm>
#include <cmath>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataWaitingBoard.h"
#include "net/ServerRequest.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Object.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {

PanelHandlerWaitingBoards::Hooks& PanelHandlerWaitingBoards::hooks() {
  static Hooks h;
  return h;
}

void PanelHandlerWaitingBoards::GetWaitingBoards() {
  auto onReply = Bind(this, [](PanelHandlerWaitingBoards* self, const Json& reply) {
    log::Debug("GetWaitingBoards Response data: {}", json::Dump(reply));
    const Json* list = json::FindPath(reply, {"data", "list"});
    if (!list || !list->is_array()) return;
    self->FillDataWaitingBoard(*list);
  });
  Json data{{"timestamp", "0"}, {"count", "20"}};
  SendRequest(request, ServerRequest::GET_WAITING_BOARDS().Value, std::move(data), std::move(onReply));
}

void PanelHandlerWaitingBoards::instantiateWaitingBoardRows() {
  if (!content || !rowTemplate || !rows.empty()) return;
  for (int32_t i = 0; i < preparedElementCount; ++i) {
    Element* row = Instantiate(rowTemplate, *content, "Row");
    if (!row) break;
    row->rt.localScale = {1, 1};
    row->rt.anchoredPosition.y = -kRowPitch * static_cast<float>(i);
    row->SetActive(false);
    rows.push_back(row);
  }
}

void PanelHandlerWaitingBoards::ClearWaitingBoardsList() {
  if (!content) return;
  for (size_t i = 0; i < content->childCount(); ++i) content->child(i)->SetActive(false);
}

void PanelHandlerWaitingBoards::FillDataWaitingBoard(const Json& listOfWaitingBoards) {
  GlobalData* gd = GlobalData::Instance();
  if (!gd) return;
  std::vector<DataWaitingBoard> boards;
  if (listOfWaitingBoards.is_array()) {
    for (const Json& board : listOfWaitingBoards) boards.emplace_back(board);
  }
  gd->waitingBoardList = boards;
  ClearWaitingBoardsList();

  // Only the prepared rows exist: boards beyond them are left out of the panel.
  const size_t n = std::min(boards.size(), rows.size());
  for (size_t i = 0; i < n; ++i) {
    const DataWaitingBoard& b = boards[i];
    Element* row = rows[i];
    row->SetActive(true);
    if (Text* t = row->getInChildren<Text>(true)) t->text = b.GetRowText();
    if (Element* duel = row->find("PanelBack/ImageDuel")) duel->SetActive(b.isDuel);
    if (Element* flag = row->find("PanelBack/PanelFlag/ImageFlag")) {
      if (Image* image = flag->get<Image>()) {
        const std::string sprite = hooks().flagFor ? hooks().flagFor(b.lang) : std::string();
        flag->SetActive(!sprite.empty());
        if (!sprite.empty()) image->setSprite(sprite);
      }
    }
    // A fresh board has no opponent yet: its picture keeps what the row showed.
    const bool firstMove = b.type == 1 && b.raund == 1;
    Element* photo = row->find("PanelBack/PP/Mask/ImageProfile");
    if (!firstMove && photo && hooks().loadSmallPhoto) {
      if (Image* image = photo->get<Image>()) hooks().loadSmallPhoto(image, b.opponent.fbid, b.opponent.pid);
    }
  }
  shown_ = static_cast<int32_t>(n);

  if (content) {
    content->rt.sizeDelta.y = std::max(0.0f, kRowPitch * static_cast<float>(n) - 10);
    content->rt.anchoredPosition.y = 0;
  }
  FitPanelToRows();
  const bool oneRandomBoard = boards.size() == 1 && !boards[0].isDuel;
  if (buttonWaitingBoards) buttonWaitingBoards->SetActive(!oneRandomBoard);
  if (!oneRandomBoard) {
    const std::string label = std::to_string(boards.size()) + " " + Localization::WAITING_BOARDS();
    if (textCount) textCount->text = label;
    if (textButton) textButton->text = label;
    if (textTitle) textTitle->text = Localization::WAITING_BOARDS_TITLE();
  }
}

void PanelHandlerWaitingBoards::FitPanelToRows() {
  if (!panelWaitingBoards || !list) return;
  RectTransform& rt = panelWaitingBoards->rt;
  if (!fullKnown_) {
    fullBottom_ = rt.offsetMin().y;
    fullKnown_ = true;
  }
  rt.setOffsetMin({rt.offsetMin().x, fullBottom_});
  const float room = list->size().y;
  const int fits = std::max(1, static_cast<int>(std::floor((room + kRowPitch - 50) / kRowPitch)));
  const int rowsShown = std::clamp(shown_, 1, fits);
  const float needed = kRowPitch * static_cast<float>(rowsShown) - (kRowPitch - 50);
  rt.setOffsetMin({rt.offsetMin().x, fullBottom_ + std::max(0.f, room - needed)});
  // The veil stays over the whole of the panel's parent, whatever the panel's height.
  if (Element* veil = panelWaitingBoards->find("Dim")) {
    veil->rt.setOffsetMin(Vec2{0, 0} - rt.offsetMin());
    veil->rt.setOffsetMax(Vec2{0, 0} - rt.offsetMax());
  }
}

void PanelHandlerWaitingBoards::ButtonClickWaitingBoards() {
  if (!panelWaitingBoards) return;
  FitPanelToRows();
  CanvasGroup* g = panelWaitingBoards->get<CanvasGroup>();
  if (!g) g = panelWaitingBoards->add<CanvasGroup>();
  closing_ = false;
  g->alpha = 0;
  panelWaitingBoards->SetActive(true);
  if (hooks().fade)
    hooks().fade(g, 0, 1, 1, {});
  else
    g->alpha = 1;
}

void PanelHandlerWaitingBoards::ButtonClickCloseWaitingBoards() {
  if (!panelWaitingBoards) return;
  CanvasGroup* g = panelWaitingBoards->get<CanvasGroup>();
  if (!g || !hooks().fade) {
    DisableWaitingBoardsPanel();
    return;
  }
  closing_ = true;
  hooks().fade(g, 1, 0, 1, Bind(this, &PanelHandlerWaitingBoards::DisableWaitingBoardsPanel));
}

void PanelHandlerWaitingBoards::DisableWaitingBoardsPanel() {
  closing_ = false;
  if (panelWaitingBoards) panelWaitingBoards->SetActive(false);
}

}  // namespace lv
