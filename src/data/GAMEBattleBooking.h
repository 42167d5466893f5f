// GAMEBattleBooking: books the outcome of a finished battle into the player's progress, the one
// place the result screen, the victory layer and the campaign simulator share. A win first grants
// the turret its level gives (the victory layer's grant), then stars (1 to 3 by difficulty), the
// best score (battle score less 1500 per turret sold and per item used, never below 0), the gold
// reward (capped at 800) and, after a win on the newest level, the next level, all in one save
// transaction. It reads what the battle left in the data (level, difficulty, escapes left, score,
// turrets sold, item uses).
#pragma once

class GAMEBattleBooking {
public:
    static constexpr int kPenaltyPerTurretSold = 1500;
    static constexpr int kPenaltyPerItemUsed = 1500;
    static constexpr int kGoldCap = 800;
    // Gold per point of final score, by level index and difficulty.
    static const double kGoldXishu[18][3];

    struct Outcome {
        bool win = false;
        int level = 0;       // index 0 to 17
        int difficulty = 0;  // 0 Casual, 1 Tough, 2 Heroic
        int stars = 0;       // the level's stars after the booking
        int score = 0;       // earned in the battle
        int turretsSold = 0, itemsUsed = 0;
        int turretPenalty = 0, itemPenalty = 0;  // zero or negative
        int finalScore = 0;
        int escaped = 0;
        int goldReward = 0;
        bool levelUnlocked = false;  // the next level opened
        int grantedTurret = -1;      // the turret this booking granted, or -1
    };

    // The turret a first win on one of the early levels grants, unlocked; -1 when there is none
    // (or it is unlocked already). The victory layer calls it to show the turret; book() calls it
    // too, so a booking without the victory layer grants the same.
    static int grantTurretAfterWin();

    // Books the battle just ended. Call once per battle.
    static Outcome book(bool win);

    // The gold a battle pays, before the cap is applied.
    static int goldReward(int finalScore, int escaped, bool hasStars, bool win, int level, int difficulty);
};
