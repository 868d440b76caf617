#include "app/sound/SoundFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

namespace lv::sound {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = AudioClip::kRate;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A stereo float mix. With wrap on, sound past the end folds back to the start (seamless loops).
struct Mix {
  std::vector<float> l, r;
  bool wrap = false;

  explicit Mix(double seconds, bool loop = false)
      : l(static_cast<size_t>(seconds * kRate)), r(static_cast<size_t>(seconds * kRate)), wrap(loop) {}

  void add(size_t i, float v, float pan) {  // pan -1..1, equal power
    if (i >= l.size()) {
      if (!wrap) return;
      i %= l.size();
    }
    const float a = static_cast<float>((pan + 1) * 0.25 * kTwoPi / 2);
    l[i] += v * std::cos(a);
    r[i] += v * std::sin(a);
  }

  // A voice: f(t) gives the sample at t seconds after the start, for `dur` seconds.
  void voice(double start, double dur, float pan, const std::function<float(double)>& f) {
    const size_t s = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    for (size_t k = 0; k < n; ++k) add(s + k, f(static_cast<double>(k) / kRate), pan);
  }

  std::vector<int16_t> pcm(float gain) const {
    std::vector<int16_t> out(l.size() * 2);
    for (size_t i = 0; i < l.size(); ++i) {
      out[2 * i] = static_cast<int16_t>(std::tanh(l[i] * gain) * 32000);
      out[2 * i + 1] = static_cast<int16_t>(std::tanh(r[i] * gain) * 32000);
    }
    return out;
  }
};

float Env(double t, double attack, double decay) {
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// A soft bell (two-operator FM with a decaying index).
std::function<float(double)> Bell(double freq, float amp, double decay, double ratio = 3.5,
                                  double index = 2.0) {
  return [=](double t) {
    const double mod = index * std::exp(-t / (decay * 0.5)) * std::sin(kTwoPi * freq * ratio * t);
    return static_cast<float>(amp * Env(t, 0.004, decay) * std::sin(kTwoPi * freq * t + mod));
  };
}

// A sine oscillator advanced by rotation (voices are sampled in order, so state is fine).
struct Osc {
  double c = 1, s = 0, dc = 1, ds = 0;
  explicit Osc(double freq) : dc(std::cos(kTwoPi * freq / kRate)), ds(std::sin(kTwoPi * freq / kRate)) {}
  double next() {
    const double v = s;
    const double nc = c * dc - s * ds;
    s = s * dc + c * ds;
    c = nc;
    return v;
  }
};

// A warm pluck: a few harmonics that fade faster the higher they are.
std::function<float(double)> Pluck(double freq, float amp, double decay) {
  struct State {
    std::vector<Osc> osc;
    std::vector<double> gain, fall;
  };
  auto st = std::make_shared<State>();
  for (int h = 1; h <= 5; ++h) {
    st->osc.emplace_back(freq * h);
    st->gain.push_back(1.0 / (h * h * 0.7 + 0.3));
    st->fall.push_back(std::exp(-h * 1.6 / decay / kRate));
  }
  return [=](double t) {
    double v = 0;
    for (size_t h = 0; h < st->osc.size(); ++h) {
      v += st->osc[h].next() * st->gain[h];
      st->gain[h] *= st->fall[h];
    }
    return static_cast<float>(amp * (t < 0.003 ? t / 0.003 : 1.0) * v);
  };
}

std::function<float(double)> Pad(double freq, float amp, double dur) {
  auto osc = std::make_shared<std::vector<Osc>>(
      std::vector<Osc>{Osc(freq), Osc(freq * 2.003), Osc(freq * 2.997), Osc(4.5)});
  return [=](double t) {
    auto& o = *osc;
    const double e = std::min({1.0, t / 0.35, std::max(0.0, (dur - t) / 0.5)});
    const double v = (o[0].next() + 0.35 * o[1].next() + 0.15 * o[2].next()) * (1 + 0.08 * o[3].next());
    return static_cast<float>(amp * e * v);
  };
}

std::function<float(double)> Bass(double freq, float amp, double dur) {
  return [=](double t) {
    const double e =
        std::min(1.0, t / 0.01) * std::exp(-t / (dur * 0.8)) * std::min(1.0, std::max(0.0, (dur - t) / 0.03));
    return static_cast<float>(amp * e *
                              (std::sin(kTwoPi * freq * t) + 0.3 * std::sin(kTwoPi * freq * 2 * t)));
  };
}

std::function<float(double)> Kick(float amp) {
  return [=](double t) {
    const double f = 45 + 90 * std::exp(-t / 0.04);
    return static_cast<float>(amp * std::exp(-t / 0.12) * std::sin(kTwoPi * f * t));
  };
}

// Filtered noise: brightness 0..1 picks the low-pass; the envelope is given.
std::function<float(double)> Noise(unsigned seed, float amp, std::function<double(double)> env,
                                   std::function<double(double)> brightness) {
  auto rng = std::make_shared<std::mt19937>(seed);
  auto state = std::make_shared<double>(0);
  return [=](double t) {
    const double white = std::uniform_real_distribution<double>(-1, 1)(*rng);
    const double k = std::clamp(brightness(t), 0.01, 1.0);
    *state += k * (white - *state);
    return static_cast<float>(amp * env(t) * *state);
  };
}

AudioClipPtr Finish(const std::string& name, const Mix& m, float gain = 1.f) {
  return std::make_shared<AudioClip>(name, m.pcm(gain));
}

}  // namespace

AudioClipPtr MakeEffect(const std::string& name) {
  if (name == "win") {  // a bright rising major arpeggio ending on a chord
    Mix m(1.4);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
      m.voice(i * 0.09, 1.2 - i * 0.09, -0.3f + i * 0.2f, Bell(Midi(notes[i]), 0.28f, 0.45));
    m.voice(0.36, 1.0, 0, Bell(Midi(88), 0.16f, 0.5, 2.0, 1.0));
    return Finish(name, m);
  }
  if (name == "draw") {  // two even notes
    Mix m(0.9);
    m.voice(0.0, 0.8, -0.2f, Bell(Midi(74), 0.3f, 0.3, 2.0, 1.2));
    m.voice(0.16, 0.7, 0.2f, Bell(Midi(74), 0.26f, 0.3, 2.0, 1.2));
    return Finish(name, m);
  }
  if (name == "lose") {  // a soft falling minor line
    Mix m(1.2);
    const double notes[] = {69, 65, 62};
    for (int i = 0; i < 3; ++i) m.voice(i * 0.16, 1.0 - i * 0.1, 0, Pluck(Midi(notes[i]), 0.35f, 0.35));
    return Finish(name, m);
  }
  if (name == "letter_placed") {  // a wooden tock
    Mix m(0.18);
    m.voice(0, 0.18, 0, [](double t) {
      const double f = 520 + 380 * std::exp(-t / 0.01);
      return static_cast<float>(0.6 * std::exp(-t / 0.035) * std::sin(kTwoPi * f * t));
    });
    m.voice(0, 0.03, 0,
            Noise(
                7, 0.3f, [](double t) { return std::exp(-t / 0.006); }, [](double) { return 0.5; }));
    return Finish(name, m);
  }
  if (name == "letter_taken") {  // a lighter, rising tick
    Mix m(0.16);
    m.voice(0, 0.16, 0, [](double t) {
      const double f = 700 + 600 * t / 0.16;
      return static_cast<float>(0.45 * std::exp(-t / 0.03) * std::sin(kTwoPi * f * t));
    });
    return Finish(name, m);
  }
  if (name == "trashcan_opening" || name == "trashcan_closing") {
    const bool open = name == "trashcan_opening";
    Mix m(0.45);
    m.voice(0, 0.3, 0,
            Noise(
                open ? 11 : 13, 0.5f, [](double t) { return std::sin(3.14159 * std::min(1.0, t / 0.3)); },
                [open](double t) { return open ? 0.05 + t * 1.5 : 0.5 - t * 1.4; }));
    m.voice(open ? 0.22 : 0.26, 0.2, 0,
            Bell(open ? 1240 : 330, open ? 0.14f : 0.3f, open ? 0.07 : 0.05, 1.41, 3));
    return Finish(name, m);
  }
  if (name == "panelcan_opening" || name == "panelcan_closing") {  // a quick glide up or down
    const bool open = name == "panelcan_opening";
    Mix m(0.3);
    m.voice(0, 0.3, 0, [open](double t) {
      const double f0 = open ? 380 : 760, f1 = open ? 760 : 380, T = 0.22;
      const double ph = t < T ? kTwoPi * (f0 * t + (f1 - f0) * t * t / (2 * T))
                              : kTwoPi * (f0 * T + (f1 - f0) * T / 2 + f1 * (t - T));
      return static_cast<float>(0.35 * Env(t, 0.01, 0.08) * std::sin(ph));
    });
    m.voice(0, 0.15, 0,
            Noise(
                17, 0.12f, [](double t) { return std::exp(-t / 0.04); }, [](double) { return 0.3; }));
    return Finish(name, m);
  }
  if (name == "button_default") {  // a round pop
    Mix m(0.12);
    m.voice(0, 0.12, 0, [](double t) {
      const double f = 900 * std::exp(-t / 0.05) + 300;
      return static_cast<float>(0.5 * Env(t, 0.002, 0.025) * std::sin(kTwoPi * f * t));
    });
    return Finish(name, m);
  }
  return nullptr;
}

int MusicTrackCount() { return 2; }

namespace {
struct Track {
  double bpm;
  int root;          // MIDI note of the key
  int chords[4][3];  // semitones from the root
  int arp[8];        // chord tone index per eighth (3 = octave)
};
const Track kTracks[2] = {
    {96, 60, {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}}, {0, 1, 2, 3, 2, 1, 0, 1}},
    {104, 57, {{-4, 0, 3}, {-2, 2, 5}, {-5, -2, 2}, {0, 3, 7}}, {0, 2, 1, 3, 0, 2, 3, 1}},
};
constexpr int kBars = 8;
}  // namespace

struct MusicSynthesis::State {
  int index;
  const Track& tr;
  double beat, bar;
  Mix m;
  int next = 0;  // the next bar
  State(int i, const Track& t)
      : index(i), tr(t), beat(60.0 / t.bpm), bar(4 * 60.0 / t.bpm), m(kBars * 4 * 60.0 / t.bpm, true) {}
};

MusicSynthesis::MusicSynthesis(int index)
    : s_(std::make_unique<State>(index, kTracks[((index % 2) + 2) % 2])) {}
MusicSynthesis::~MusicSynthesis() = default;

bool MusicSynthesis::Step() {
  State& s = *s_;
  if (s.next >= kBars) return false;
  const int b = s.next++;
  const Track& tr = s.tr;
  const double beat = s.beat, bar = s.bar;
  Mix& m = s.m;
  const auto& ch = tr.chords[b % 4];
  const double t0 = b * bar;
  for (int k = 0; k < 3; ++k)
    m.voice(t0, bar + 0.4, -0.5f + 0.5f * k, Pad(Midi(tr.root + ch[k]), 0.05f, bar + 0.4));
  for (int e = 0; e < 8; ++e) {
    const int idx = tr.arp[e];
    const double note = tr.root + 12 + (idx == 3 ? ch[0] + 12 : ch[idx]);
    const float pan = (e % 2) ? 0.35f : -0.35f;
    m.voice(t0 + e * beat / 2, beat * 1.5, pan, Pluck(Midi(note), (e % 4 == 0) ? 0.11f : 0.075f, 0.28));
  }
  for (int q = 0; q < 4; q += 2)
    m.voice(t0 + q * beat, beat * 1.8, 0, Bass(Midi(tr.root - 24 + ch[0]), 0.22f, beat * 1.8));
  for (int q = 0; q < 4; ++q) {
    if (q % 2 == 0) m.voice(t0 + q * beat, 0.3, 0, Kick(0.25f));
    m.voice(t0 + q * beat + beat / 2, 0.06, 0.2f,
            Noise(
                100 + b * 4 + q, 0.06f, [](double t) { return std::exp(-t / 0.015); },
                [](double) { return 0.9; }));
  }
  if (b % 2 == 1) m.voice(t0 + 3 * beat, 1.2, 0.1f, Bell(Midi(tr.root + 24 + ch[2]), 0.05f, 0.6, 2.0, 0.8));
  return s.next < kBars;
}

AudioClipPtr MusicSynthesis::Finish() {
  while (Step()) {
  }
  return sound::Finish("music_" + std::to_string(s_->index), s_->m, 1.2f);
}

AudioClipPtr MakeMusic(int index, const std::atomic<bool>* cancel) {
  MusicSynthesis synthesis(index);
  do {
    if (cancel && cancel->load()) return nullptr;
  } while (synthesis.Step());
  return synthesis.Finish();
}

}  // namespace lv::sound
