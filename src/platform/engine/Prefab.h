// Prefabs are functions that build a subtree. Instantiate creates the subtree's root under
// parent, runs the builder with Awake / OnEnable held back, then runs them for the whole
// subtree (so a row's controller finds its labels in Awake).
//
//   Prefab row = [](Element& r) { r.AddChild("Label")->add<Text>(); r.add<RowController>(); };
//   Element* e = Instantiate(row, *list, "Row");
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lv {

class Element;

using Prefab = std::function<void(Element& root)>;

Element* Instantiate(const Prefab& build, Element& parent, std::string name = "Element");

// Holds back Awake / OnEnable while alive; nested scopes release at the outermost one.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace lv
