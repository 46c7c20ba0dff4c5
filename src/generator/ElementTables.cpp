// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// The vocabulary: every element a name can be made of, with its English meaning. A draw value
// r selects row r directly, so the row order below is part of which names a seed gives; rows
// keep the places they were first written in, even where that is not quite alphabetical.
#include "generator/ElementTables.h"

namespace quorvash {

namespace {

constexpr std::array<TPrefixRow, kTableRows> kPrefixRows{{
    {"Ael", "(Knight)"},        // 0
    {"Aer", "(Wind)"},          // 1
    {"Alu", "(Silver)"},        // 2
    {"Aly", "(Noble)"},         // 3
    {"Amra", "(Oak)"},          // 4
    {"Anu", "(Dawn)"},          // 5
    {"Ara", "(Eagle)"},         // 6
    {"Ari", "(Swift, quick)"},  // 7
    {"Avae", "(Grace)"},        // 8
    {"Ayl", "(Feather)"},       // 9
    {"Bae", "(Child)"},         // 10
    {"Bel", "(Shield)"},        // 11
    {"Bri", "(Brook)"},         // 12
    {"Cae", "(Hand)"},          // 13
    {"Cel", "(Spring, well)"},  // 14
    {"Cir", "(Ring, circle)"},  // 15
    {"Cora", "(Heart)"},        // 16
    {"Cy", "(Cloud)"},          // 17
    {"Dae", "(Shadow)"},        // 18
    {"Dara", "(Daughter)"},     // 19
    {"Dul", "(Deep)"},          // 20
    {"Dyr", "(Oath)"},          // 21
    {"Eil", "(Moon)"},          // 22
    {"Ela", "(Swan)"},          // 23
    {"Emri", "(Gold)"},         // 24
    {"Ena", "(Mercy)"},         // 25
    {"Eno", "(Father)"},        // 26
    {"Ery", "(Earth)"},         // 27
    {"Esa", "(Silence, calm)"}, // 28
    {"Eth", "(Law, order)"},    // 29
    {"Evi", "(Evening)"},       // 30
    {"Fael", "(Spirit)"},       // 31
    {"Fio", "(Blossom)"},       // 32
    {"Fyn", "(Fox)"},           // 33
    {"Gara", "(Stone)"},        // 34
    {"Gwyl", "(Rain)"},         // 35
    {"Gyl", "(Glimmer)"},       // 36
    {"Hael", "(Hand)"},         // 37
    {"Hira", "(Friend)"},       // 38
    {"Hy", "(Sea)"},            // 39
    {"Ia", "(Sky)"},            // 40
    {"Ilma", "(Mist)"},         // 41
    {"Ilo", "(Thread)"},        // 42
    {"Ilu", "(Rainbow)"},       // 43
    {"Ino", "(Song)"},          // 44
    {"Ith", "(Path, way)"},     // 45
    {"Iva", "(Willow)"},        // 46
    {"Kae", "(Wolf)"},          // 47
    {"Kel", "(Blade)"},         // 48
    {"Kia", "(Seed)"},          // 49
    {"Kyr", "(Crown)"},         // 50
    {"Lae", "(Leaf)"},          // 51
    {"Lia", "(Joy)"},           // 52
    {"Lor", "(Memory)"},        // 53
    {"Lu", "(Light)"},          // 54
    {"Lua", "(Lantern)"},       // 55
    {"Lyn", "(Lake)"},          // 56
    {"Lyr", "(Harp)"},          // 57
    {"Mael", "(Pearl)"},        // 58
    {"Mae", "(Mother)"},        // 59
    {"Mio", "(Kin)"},           // 60
    {"Myr", "(Meadow)"},        // 61
    {"Nae", "(River)"},         // 62
    {"Nai", "(Tear, sorrow)"},  // 63
    {"Nel", "(Bridge)"},        // 64
    {"Nua", "(Night)"},         // 65
    {"Nyl", "(Snow)"},          // 66
    {"Oly", "(Ocean)"},         // 67
    {"Ona", "(Bow)"},           // 68
    {"Oru", "(Mountain)"},      // 69
    {"Pel", "(Wing)"},          // 70
    {"Phae", "(Flame)"},        // 71
    {"Quy", "(Wisdom)"},        // 72
    {"Rae", "(Rose)"},          // 73
    {"Rin", "(Dream)"},         // 74
    {"Rua", "(Star)"},          // 75
    {"Ryl", "(Hunter)"},        // 76
    {"Sae", "(Sister)"},        // 77
    {"Saer", "(Craft, skill)"}, // 78
    {"Shae", "(Hawk)"},         // 79
    {"Sil", "(Brother)"},       // 80
    {"Suri", "(Sun)"},          // 81
    {"Syl", "(Wood)"},          // 82
    {"Tae", "(Tree)"},          // 83
    {"Tel", "(Tower)"},         // 84
    {"Thae", "(Lady)"},         // 85
    {"Thia", "(Truth)"},        // 86
    {"Ty", "(Crystal)"},        // 87
    {"Ula", "(Owl)"},           // 88
    {"Uth", "(Guardian)"},      // 89
    {"Vae", "(Valley)"},        // 90
    {"Vaen", "(Forge)"},        // 91
    {"Vel", "(Strength)"},      // 92
    {"Vy", "(Life)"},           // 93
    {"Vyr", "(Vow)"},           // 94
    {"Wae", "(Wave)"},          // 95
    {"Wyla", "(Hope)"},         // 96
    {"Ylla", "(Flower)"},       // 97
    {"Yr", "(Ember)"},          // 98
    {"Yse", "(Ice)"},           // 99
}};

constexpr std::array<TSuffixRow, kTableRows> kSuffixRows{{
    {{"-ael"}, 1, "(Great)"},                                                 // 0
    {{"-aer", "-aeri", "-aeris", "-aerin"}, 4, "(Fire)"},                     // 1
    {{"-aeth", "-aethe", "-aethra"}, 3, "(Heavens)"},                         // 2
    {{"-aeva", "-aevi", "-aeve"}, 3, "(Blessing)"},                           // 3
    {{"-aith"}, 1, "(Trust)"},                                                // 4
    {{"-al", "-ala", "-la", "-lae", "-llae"}, 5, "(Harmony)"},                // 5
    {{"-and", "-anda", "-andel"}, 3, "(Journey, quest)"},                     // 6
    {{"-aranel"}, 1, "(Wanderer)"},                                           // 7
    {{"-ara", "-arae"}, 2, "(Summer)"},                                       // 8
    {{"-ast", "-asta", "-astae"}, 3, "(Arrow)"},                              // 9
    {{"-aun", "-auna"}, 2, "(Autumn)"},                                       // 10
    {{"-caer", "-caera", "-caeris"}, 3, "(Steed)"},                           // 11
    {{"-cal", "-cala", "-calis"}, 3, "(Shore)"},                              // 12
    {{"-corr", "-corra", "-corrin"}, 3, "(Raven)"},                           // 13
    {{"-cyr", "-cyra", "-cyrae"}, 3, "(Courage)"},                            // 14
    {{"-dal", "-dala", "-dale"}, 3, "(Field)"},                               // 15
    {{"-dan", "-dana", "-danae", "-danel", "-dani"}, 5, "(House, family)"},   // 16
    {{"-drae", "-draen", "-draeth"}, 3, "(Dragon)"},                          // 17
    {{"-dun", "-duna"}, 2, "(Fate, doom)"},                                   // 18
    {{"-dyl", "-dyla"}, 2, "(Archer)"},                                       // 19
    {{"-e"}, 1, "(Little)"},                                                  // 20
    {{"-ea", "-ean", "-eana"}, 3, "(Island)"},                                // 21
    {{"-eir", "-eira", "-eiran", "-eiren"}, 4, "(Heir)"},                     // 22
    {{"-eli", "-elia"}, 2, "(Weaver)"},                                       // 23
    {{"-elle", "-ell"}, 2, "(Kindness)"},                                     // 24
    {{"-elu", "-elua", "-eluen"}, 3, "(Companion)"},                          // 25
    {{"-eryn"}, 1, "(Forest)"},                                               // 26
    {{"-evyr", "-evra", "-evar", "-everyn", "-evri"}, 5, "(Green, verdant)"}, // 27
    {{"-faen", "-faena", "-faene"}, 3, "(Beech)"},                            // 28
    {{"-fae", "-faela", "-faeli"}, 3, "(Butterfly)"},                         // 29
    {{"-fel", "-fael"}, 2, "(Breeze)"},                                       // 30
    {{"-garn", "-garna", "-garne"}, 3, "(Bear)"},                             // 31
    {{"-hel", "-helle"}, 2, "(Winter)"},                                      // 32
    {{"-ie", "-ia", "-ien"}, 3, "(Pure)"},                                    // 33
    {{"-ien"}, 1, "(Gift, boon)"},                                            // 34
    {{"-ili", "-ilie", "-ilis"}, 3, "(Dew)"},                                 // 35
    {{"-ilva", "-ilvae", "-ilvar", "-ilvir", "-ilven"}, 5, "(Starlight)"},    // 36
    {{"-ion"}, 1, "(Son)"},                                                   // 37
    {{"-ir", "-ira"}, 2, "(Man/woman)"},                                      // 38
    {{"-ire", "-iren"}, 2, "(Glow)"},                                         // 39
    {{"-ith"}, 1, "(Dusk)"},                                                  // 40
    {{"-ivar", "-iva", "-ivae"}, 3, "(Eternal)"},                             // 41
    {{"-kor", "-kora", "-koris"}, 3, "(Peak, summit)"},                       // 42
    {{"-lar", "-lirr"}, 2, "(Shine)"},                                        // 43
    {{"-lai", "-lae", "-laith"}, 3, "(Poem, verse)"},                         // 44
    {{"-lis", "-lisse"}, 2, "(Lily)"},                                        // 45
    {{"-luth", "-lutha", "-luthe", "-luthel"}, 4, "(Nightingale)"},           // 46
    {{"-mae"}, 1, "(Gentle, kind)"},                                          // 47
    {{"-mar", "-maer"}, 2, "(Tide)"},                                         // 48
    {{"-mer", "-mera", "-merin"}, 3, "(Hearth, home)"},                       // 49
    {{"-nia", "-nya"}, 2, "(Moonlight)"},                                     // 50
    {{"-nor"}, 1, "(North)"},                                                 // 51
    {{"-nue", "-nua"}, 2, "(Song, singer)"},                                  // 52
    {{"-nys", "-nysa", "-nysse"}, 3, "(Soul)"},                               // 53
    {{"-oe", "-oen", "-oena", "-oel", "-oeth"}, 5, "(Water)"},                // 54
    {{"-oi", "-oia", "-oin"}, 3, "(Wonder, marvel)"},                         // 55
    {{"-oli", "-olia", "-olie"}, 3, "(Patience)"},                            // 56
    {{"-olle"}, 1, "(Bell)"},                                                 // 57
    {{"-om", "-oma", "-omar"}, 3, "(Mind, thought)"},                         // 58
    {{"-ora", "-orae"}, 2, "(Morning)"},                                      // 59
    {{"-oth"}, 1, "(Root)"},                                                  // 60
    {{"-ovae", "-ova"}, 2, "(Longing)"},                                      // 61
    {{"-quel"}, 1, "(Maker)"},                                                // 62
    {{"-rael", "-raela", "-raeli", "-raelis", "-raelyn"}, 5, "(Sunlight)"},   // 63
    {{"-ran", "-rana"}, 2, "(Lord/lady)"},                                    // 64
    {{"-rath", "-ratha"}, 2, "(Rider)"},                                      // 65
    {{"-ren", "-rena"}, 2, "(Honour)"},                                       // 66
    {{"-ris"}, 1, "(Sword)"},                                                 // 67
    {{"-ryn", "-ryna", "-rynn"}, 3, "(Deer)"},                                // 68
    {{"-saer", "-saera", "-saeris"}, 3, "(Radiant)"},                         // 69
    {{"-sael"}, 1, "(Petal)"},                                                // 70
    {{"-sai", "-saia", "-saiel"}, 3, "(Freedom)"},                            // 71
    {{"-sen", "-sena", "-sene"}, 3, "(Tale)"},                                // 72
    {{"-sha", "-shae"}, 2, "(Peace)"},                                        // 73
    {{"-shyr"}, 1, "(Frost)"},                                                // 74
    {{"-sian", "-siana"}, 2, "(Sage)"},                                       // 75
    {{"-sorn"}, 1, "(Thorn)"},                                                // 76
    {{"-ssa", "-essa"}, 2, "(Dance)"},                                        // 77
    {{"-tal", "-tala", "-talis"}, 3, "(Grove)"},                              // 78
    {{"-thal", "-tha", "-ethal", "-ethal"}, 4, "(Heal, healer)"},             // 79
    {{"-thren", "-threna", "-thrae"}, 3, "(Hidden, secret)"},                 // 80
    {{"-thyr", "-thyra"}, 2, "(Smith)"},                                      // 81
    {{"-tor", "-tora", "-toren", "-tori"}, 4, "(Storm)"},                     // 82
    {{"-ue", "-uen"}, 2, "(Stream)"},                                         // 83
    {{"-ume"}, 1, "(Slumber)"},                                               // 84
    {{"-unae", "-unai", "-unath"}, 3, "(Twilight)"},                          // 85
    {{"-ur", "-ura", "-uren"}, 3, "(Elder, ancestor)"},                       // 86
    {{"-uveth"}, 1, "(Thunder)"},                                             // 87
    {{"-vain"}, 1, "(Brave, bold)"},                                          // 88
    {{"-van"}, 1, "(Bough, branch)"},                                         // 89
    {{"-var", "-vara"}, 2, "(Guard, warden)"},                                // 90
    {{"-ven", "-vena"}, 2, "(Glade)"},                                        // 91
    {{"-vel", "-vela", "-velle"}, 3, "(Spark)"},                              // 92
    {{"-vie", "-vien"}, 2, "(Renewal)"},                                      // 93
    {{"-vin", "-vina", "-vinne"}, 3, "(Victory)"},                            // 94
    {{"-yl"}, 1, "(Spear)"},                                                  // 95
    {{"-ynn"}, 1, "(Flight)"},                                                // 96
    {{"-yr", "-yrel", "-yrella"}, 3, "(Jewel, gem)"},                         // 97
    {{"-ys", "-ysa", "-ysse", "-ysel"}, 4, "(Beloved)"},                      // 98
    {{"-yth"}, 1, "(Lore, learning)"},                                        // 99
}};

} // namespace

constexpr std::array<TPrefixRow, kTableRows> kPrefixTable = kPrefixRows;
constexpr std::array<TSuffixRow, kTableRows> kSuffixTable = kSuffixRows;

} // namespace quorvash
