namespace ZendriGameplay {}
