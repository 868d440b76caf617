// The checks and the decoding of pictures from the network and the cache, the cache's choice
// between PNG and JPEG, and the picture loader's worker.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/PictureCodec.h"
#include "platform/render/PictureLoader.h"

namespace lv {
namespace {

SurfacePtr Gradient(int w, int h) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x)
      row[x] = 0xff000000u | (Uint32(x * 255 / w) << 16) | (Uint32(y * 255 / h) << 8) | 0x40;
  }
  return s;
}

std::string Encoded(int w, int h) {
  std::string out, error;
  EXPECT_TRUE(EncodePictureForCache(Gradient(w, h).get(), &out, &error)) << error;
  return out;
}

// Either side up to 256: the cache writes a PNG.
std::string Png(int w, int h) { return Encoded(w, h); }

// A PNG whose header claims w x h pixels, with nothing behind it worth decoding.
std::string PngClaiming(uint32_t w, uint32_t h) {
  std::string s = Png(16, 16);
  for (int i = 0; i < 4; ++i) {
    s[16 + i] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    s[20 + i] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return s;
}

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The PNG with one more chunk right after its IHDR: `length` as written, whatever `data` holds.
std::string PngWithChunk(const std::string& png, uint32_t length, const std::string& type,
                         const std::string& data) {
  return png.substr(0, 33) + Be32(length) + type + data + Be32(0) + png.substr(33);
}

// A JPEG's frame header rewritten: another frame kind (0xc2: progressive) and size.
std::string JpegClaiming(std::string jpeg, uint8_t sof, uint16_t w, uint16_t h) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (uint8_t(jpeg[i]) == 0xff && uint8_t(jpeg[i + 1]) == 0xc0) {
      jpeg[i + 1] = static_cast<char>(sof);
      jpeg[i + 5] = static_cast<char>(h >> 8), jpeg[i + 6] = static_cast<char>(h);
      jpeg[i + 7] = static_cast<char>(w >> 8), jpeg[i + 8] = static_cast<char>(w);
      break;
    }
  }
  return jpeg;
}

TEST(PictureCodec, CacheKeepsSmallPicturesLosslessAndLargeOnesAsJpeg) {
  struct Case {
    int w, h;
    PictureFormat format;
  } cases[] = {{128, 128, PictureFormat::Png},  {1024, 768, PictureFormat::Jpeg},
               {1024, 200, PictureFormat::Png}, {256, 1024, PictureFormat::Png},
               {257, 257, PictureFormat::Jpeg}, {1, 1, PictureFormat::Png}};
  for (const Case& c : cases) {
    const std::string bytes = Encoded(c.w, c.h);
    EXPECT_EQ(SniffPictureFormat(bytes), c.format) << c.w << "x" << c.h;
    DecodedPicture back = DecodePicture(bytes);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.surface->w, c.w);
    EXPECT_EQ(back.surface->h, c.h);
    EXPECT_EQ(back.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  }
  // The PNG keeps every pixel.
  SurfacePtr original = Gradient(64, 32);
  std::string bytes;
  ASSERT_TRUE(EncodePictureForCache(original.get(), &bytes));
  DecodedPicture back = DecodePicture(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(0, std::memcmp(back.surface->pixels, original->pixels, 64 * 4));
}

TEST(PictureCodec, RefusesWhatIsNotACompletePictureWithinTheLimits) {
  const std::string png = Png(200, 100);
  const std::string jpeg = Encoded(600, 400);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"nothing", "", "no bytes"},
      {"an HTML error page", "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>",
       "not a PNG or JPEG"},
      {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "not a PNG or JPEG"},
      {"a PNG cut in half", png.substr(0, png.size() / 2), "runs past the end"},
      {"a PNG without its IEND", png.substr(0, png.size() - 12), "cut short"},
      // A text chunk claiming 2^31 - 1 bytes made the decoder wait for them, growing for ever.
      {"a text chunk claiming 0x7fffffff bytes", PngWithChunk(png, 0x7fffffff, "tEXt", "Comment"),
       "runs past the end"},
      {"a chunk length past 2^31", PngWithChunk(png, 0x80000000u, "tEXt", ""), "length out of range"},
      {"a chunk type that is no name", PngWithChunk(png, 1, "t3Xt", "x"), "type invalid"},
      {"a second IHDR", PngWithChunk(png, 13, "IHDR", png.substr(16, 13)), "second IHDR"},
      {"no image data", png.substr(0, 33) + png.substr(png.size() - 12), "without image data"},
      {"a progressive JPEG whose coefficients alone take 48 MiB", JpegClaiming(jpeg, 0xc2, 4096, 2048),
       "too much memory"},
      {"a PNG signature alone", png.substr(0, 8), "unreadable picture header"},
      {"a JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), "cut JPEG"},
      {"a PNG claiming 30000 x 30000", PngClaiming(30000, 30000), "too large"},
      {"a PNG claiming 4000 x 4000", PngClaiming(4000, 4000), "too large"},
      {"a PNG claiming 0 x 10", PngClaiming(0, 10), "unreadable picture header"},
      {"a PNG whose data disagrees with its header", PngClaiming(20, 20), "undecodable"},
  };
  for (const Case& c : cases) {
    DecodedPicture d = DecodePicture(c.bytes);
    EXPECT_FALSE(d) << c.what;
    EXPECT_NE(d.error.find(c.error), std::string::npos) << c.what << ": " << d.error;
  }
  // The memory ceiling, and a PNG with text chunks (one damaged), decoded without them.
  PictureLimits tight;
  tight.maxDecodeBytes = 100 * 1024;
  EXPECT_NE(DecodePicture(png, tight).error.find("too much memory"), std::string::npos);
  EXPECT_TRUE(DecodePicture(PngWithChunk(png, 7, "tEXt", "Comment")))
      << "ancillary chunks never reach the decoder";
  EXPECT_GT(EstimateDecodeBytes(JpegClaiming(jpeg, 0xc2, 600, 400)), EstimateDecodeBytes(jpeg));
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPictureSize(jpeg, &w, &h));
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
  EXPECT_TRUE(DecodePicture(jpeg + std::string("\0\0trailing", 10)));  // bytes after the end marker
}

// --- the loader --------------------------------------------------------------------------

struct Posted {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::function<void()>> fns;
  void Post(std::function<void()> f) {
    std::lock_guard l(m);
    fns.push_back(std::move(f));
    cv.notify_all();
  }
  // Waits for n posts and runs them here (the "main thread").
  bool RunAll(size_t n) {
    std::vector<std::function<void()>> run;
    {
      std::unique_lock l(m);
      if (!cv.wait_for(l, std::chrono::seconds(10), [&] { return fns.size() >= n; })) return false;
      run.swap(fns);
    }
    for (auto& f : run) f();
    return true;
  }
};

TEST(PictureLoader, DecodesStoresAndReportsOnTheMainThreadInOrder) {
  Posted posted;
  std::mutex m;
  std::vector<std::string> stored;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> fetchedOnCaller{false};
  PictureLoader loader(
      [&](const std::string& url, const std::atomic<bool>&) {
        if (std::this_thread::get_id() == caller) fetchedOnCaller = true;
        if (url == "html") return PictureLoader::Fetched{true, "<html>oops</html>", ""};
        if (url == "refused") return PictureLoader::Fetched{false, "", "HTTP status 404"};
        return PictureLoader::Fetched{true, url == "big" ? Encoded(640, 480) : Png(64, 64), ""};
      },
      [&](const std::string& path, std::string_view bytes, std::string*) {
        std::lock_guard l(m);
        stored.push_back(path + ":" + (SniffPictureFormat(bytes) == PictureFormat::Jpeg ? "jpeg" : "png"));
        return path != "readonly";
      },
      [&](std::function<void()> f) { posted.Post(std::move(f)); });
  std::vector<std::string> got;
  auto record = [&](const std::string& tag) {
    return [&, tag](PictureLoader::Result r) {
      got.push_back(tag + "=" + (r.sprite ? std::to_string(r.sprite->pixelWidth()) : r.error) +
                    (r.storeError.empty() ? "" : "!"));
    };
  };
  loader.Load("small", "a.lvimg", record("small"));
  loader.Load("big", "b.lvimg", record("big"));
  loader.Load("html", "c.lvimg", record("html"));
  loader.Load("refused", "d.lvimg", record("refused"));
  loader.Load("small", "readonly", record("unwritable"));
  ASSERT_TRUE(posted.RunAll(5));
  EXPECT_EQ(got, (std::vector<std::string>{"small=64", "big=640", "html=not a PNG or JPEG picture",
                                           "refused=HTTP status 404", "unwritable=64!"}));
  EXPECT_EQ(stored, (std::vector<std::string>{"a.lvimg:png", "b.lvimg:jpeg", "readonly:png"}));
  EXPECT_FALSE(fetchedOnCaller);
}

TEST(PictureLoader, ShutdownAbortsAFetchThatNeverAnswers) {
  // A fetch that gives up when told, and one that still brings its picture: neither is decoded,
  // cached or reported once the loader shuts down.
  for (bool bringsPicture : {false, true}) {
    std::atomic<bool> started{false};
    std::atomic<int> posts{0}, stores{0};
    auto loader = std::make_unique<PictureLoader>(
        [&](const std::string&, const std::atomic<bool>& cancel) {
          started = true;
          while (!cancel.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return bringsPicture ? PictureLoader::Fetched{true, Png(64, 64), ""}
                               : PictureLoader::Fetched{false, "", "cancelled"};
        },
        [&](const std::string&, std::string_view, std::string*) { return ++stores > 0; },
        [&](std::function<void()>) { ++posts; });
    loader->Load("silent", "a.lvimg", [](PictureLoader::Result) {});
    loader->Load("next", "b.lvimg", [](PictureLoader::Result) {});
    while (!started) std::this_thread::yield();
    loader.reset();  // returns once the worker is joined
    EXPECT_EQ(posts.load(), 0) << bringsPicture;
    EXPECT_EQ(stores.load(), 0) << bringsPicture;
  }
}

}  // namespace
}  // namespace lv
