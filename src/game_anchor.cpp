// Keeps the game library non-empty while its folders fill up.
namespace lettrovex {
int game_anchor = 0;
}
