#include "engine/render/image_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace engine {

namespace {

struct Jobs {
  std::mutex mutex;
  // Plain futures: taking a result moves the pixels out (a shared one would copy them).
  std::map<std::string, std::future<DecodedImage>> started;
  std::vector<std::thread> workers;
  struct Job {
    std::string key;
    std::filesystem::path file;
    int level = 0;
    std::promise<DecodedImage> result;
  };
  std::deque<Job> queue;
  std::condition_variable wake;
  int idle = 0;
};

Jobs& TheJobs() {
  static auto* jobs = new Jobs();  // never destroyed: workers may outlive other statics
  return *jobs;
}

// Few threads: decoding is memory-bound, and the main thread is busy building the scene.
int WorkerCount() {
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n / 2, 1u, 4u));
}

DecodedImage Decode(const std::filesystem::path& file, int level) {
  DecodedImage out;
  out.image = LoadImageFile(file, &out.error);
  if (!out.image) return out;
  PremultiplyAlpha(*out.image);
  out.width = out.image->width;
  out.height = out.image->height;
  // Halved where it was decoded: the full pixels never wait for the device.
  while (out.level < level && (out.image->width > 1 || out.image->height > 1)) {
    out.image = HalfSize(*out.image);
    ++out.level;
  }
  return out;
}

void Work() {
  Jobs& j = TheJobs();
  for (;;) {
    Jobs::Job job;
    {
      std::unique_lock lock(j.mutex);
      ++j.idle;
      j.wake.wait(lock, [&] { return !j.queue.empty(); });
      --j.idle;
      job = std::move(j.queue.front());
      j.queue.pop_front();
    }
    job.result.set_value(Decode(job.file, job.level));
  }
}

}  // namespace

void PremultiplyAlpha(Image& image) {
  if (image.channels != 4) return;  // coverage is white at its alpha either way
  std::vector<uint8_t>& px = image.rgba;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 255) continue;
    px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
    px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
    px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
  }
}

void ImagePrefetch::Start(const std::vector<std::filesystem::path>& files, int level) {
  Jobs& j = TheJobs();
  std::lock_guard lock(j.mutex);
  for (const auto& f : files) {
    std::string key = f.lexically_normal().string();
    if (j.started.contains(key)) continue;
    std::promise<DecodedImage> promise;
    j.started.emplace(key, promise.get_future());
    j.queue.push_back({key, f, level, std::move(promise)});
  }
  while (static_cast<int>(j.workers.size()) < WorkerCount()) {
    j.workers.emplace_back(Work);
    j.workers.back().detach();
  }
  j.wake.notify_all();
}

std::optional<DecodedImage> ImagePrefetch::Take(const std::filesystem::path& file) {
  Jobs& j = TheJobs();
  std::future<DecodedImage> job;
  std::optional<Jobs::Job> queued;
  {
    std::lock_guard lock(j.mutex);
    const std::string key = file.lexically_normal().string();
    auto it = j.started.find(key);
    if (it == j.started.end()) return std::nullopt;
    job = std::move(it->second);
    j.started.erase(it);
    // One no worker has reached yet is decoded here and now: the caller would otherwise
    // wait behind every picture queued before it, the largest ones included.
    auto q = std::find_if(j.queue.begin(), j.queue.end(), [&](const Jobs::Job& x) { return x.key == key; });
    if (q != j.queue.end()) {
      queued = std::move(*q);
      j.queue.erase(q);
    }
  }
  if (queued) return Decode(queued->file, queued->level);
  return job.get();
}

void ImagePrefetch::Clear() {
  Jobs& j = TheJobs();
  std::map<std::string, std::future<DecodedImage>> left;
  {
    std::lock_guard lock(j.mutex);
    left.swap(j.started);
  }
  for (auto& [key, job] : left) job.wait();
}

std::vector<std::filesystem::path> ImagePrefetch::SceneImages(const std::filesystem::path& root,
                                                              const std::string& scene) {
  std::vector<std::filesystem::path> images;
  std::set<std::string> seen;
  std::vector<std::string> files{"scenes/" + scene + ".json"};
  // A plain scan of the text: strings are all it needs, and a file it misreads only means
  // less decoded ahead.
  auto strings = [](const std::string& text, const std::string& prefix, auto&& each) {
    for (size_t at = text.find("\"" + prefix); at != std::string::npos; at = text.find("\"" + prefix, at + 1)) {
      size_t end = text.find('"', at + 1);
      if (end == std::string::npos) break;
      each(text.substr(at + 1, end - at - 1));
    }
  };
  while (!files.empty() && seen.size() < 256) {
    std::string file = files.back();
    files.pop_back();
    if (!seen.insert(file).second || file.find("..") != std::string::npos) continue;
    std::ifstream in(root / file, std::ios::binary);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    strings(text, "asset:", [&](std::string s) {
      s = s.substr(6);
      if (s.find("..") != std::string::npos) return;
      const std::string ext = std::filesystem::path(s).extension().string();
      // A data asset (an animator, a shop item) names pictures of its own.
      if (ext == ".json") files.push_back(s);
      if (ext == ".png" && seen.insert(s).second) images.push_back(root / s);
    });
    strings(text, "templates/", [&](const std::string& s) { files.push_back(s); });
  }
  return images;
}

}  // namespace engine
