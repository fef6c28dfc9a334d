#pragma once
// Base of everything loaded from the assets folder and shared by reference: sprites,
// clips, animation controllers, data assets. Scene data names an asset as "asset:PATH".

#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // Path under the assets folder it was loaded from ("" for one made in code).
  const std::string& assetPath() const { return assetPath_; }
  void SetAssetPath(std::string p) { assetPath_ = std::move(p); }
  // The asset's name: its file name without folder and extension, unless set.
  std::string name;

 private:
  std::string assetPath_;
};

}  // namespace engine
