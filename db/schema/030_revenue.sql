/* Revenue: chart, distribution per entity, budget, forecasts, receipts,
   budget alterations and deductions.
   Revenue codes are dotted texts of 23 characters (0000.00.0.0.00.00.00.00);
   a deduction account's code begins with "9". */

-- Revenue chart. TIPO 'S' synthetic / 'A' analytic; NIVEL 1 to 11.
CREATE TABLE RECTAB (
  CODRE  VARCHAR(25) NOT NULL,
  NOMRE  VARCHAR(170),
  NIVEL  INTEGER,
  TIPO   CHAR(1),
  VALIDO CHAR(1),
  CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

-- Revenue accounts of an entity (the "ficha"). TIPO_TCE is the budget-unit
-- code (organ + unit) given to the revenue; EXTRA 'S' marks extra-budgetary.
CREATE TABLE RECDIS (
  FICHA     INTEGER NOT NULL,
  EMPRESA   INTEGER,
  CODRE     VARCHAR(25),
  TIPO_TCE  VARCHAR(10),
  FONINDUSO VARCHAR(4),
  FONCODIGO VARCHAR(4),
  FONRO     VARCHAR(4),
  EXTRA     CHAR(1),
  CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);
CREATE INDEX IX_RECDIS_CODRE ON RECDIS (CODRE);

-- Initial revenue budget, one row per revenue account (FICHA as in RECDIS).
CREATE TABLE RECORC (
  FICHA   INTEGER NOT NULL,
  CODRE   VARCHAR(25),
  TOTOR   NUMERIC(15,2),
  EMPRESA INTEGER,
  CONSTRAINT PK_RECORC PRIMARY KEY (FICHA)
);
CREATE INDEX IX_RECORC_CODRE ON RECORC (CODRE);

-- Monthly distribution of the initial forecast (MES 1 to 12).
CREATE TABLE PREREC (
  FICHARECORC INTEGER NOT NULL,
  CODRE       VARCHAR(25),
  MES         INTEGER,
  TOTAL       NUMERIC(15,2)
);
CREATE INDEX IX_PREREC_FICHA ON PREREC (FICHARECORC);

-- Receipts. A deduction posting is booked on the deduction account's FICHA
-- and names the deducted revenue account in FICHADEDUZ.
CREATE TABLE RECEIT (
  FICHA      INTEGER NOT NULL,
  DTREC      DATE,
  DTLAN      DATE,
  VAREC      NUMERIC(15,2),
  FICHADEDUZ INTEGER
);
CREATE INDEX IX_RECEIT_FICHA ON RECEIT (FICHA);
CREATE INDEX IX_RECEIT_FICHADEDUZ ON RECEIT (FICHADEDUZ);

-- Alterations of the revenue forecast.
CREATE TABLE RECALP (
  FICHA INTEGER NOT NULL,
  DTLAN DATE,
  VALOR NUMERIC(15,2)
);
CREATE INDEX IX_RECALP_FICHA ON RECALP (FICHA);

-- Forecast deductions: FICHA/CODRE the deducted revenue account, CODRE_REF
-- the deduction account's code, COD_TCE the court's code ('9' || CODRE).
CREATE TABLE RECORC_DEDUCOES (
  FICHA     INTEGER,
  CODRE     VARCHAR(25),
  CODRE_REF VARCHAR(25),
  COD_TCE   VARCHAR(26),
  VALOR     NUMERIC(15,2)
);
CREATE INDEX IX_RECORC_DEDUCOES_FICHA ON RECORC_DEDUCOES (FICHA);
