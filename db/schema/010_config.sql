/* Suite configuration and entities: schema level, the exercise's client row,
   module parameters, entities, entity groups, persons and units of measure. */

CREATE TABLE VERSAO (
  NROSCRIPT INTEGER NOT NULL
);

-- One row per database (DB is the database number of a multi-entity database).
CREATE TABLE CADCLI (
  EMPRESA          INTEGER,
  DB               INTEGER,
  MEXER            VARCHAR(4),
  CLNT1            VARCHAR(80),
  CGC              VARCHAR(18),
  ENDERE           VARCHAR(200),
  CID              VARCHAR(30),
  EST              VARCHAR(2),
  HABITANTES       INTEGER,
  CIDADE_IBGE      VARCHAR(7),
  CONTROLE_RESERVA VARCHAR(1),
  SEMXML           VARCHAR(1),
  CICLO_PPA        INTEGER,
  PCASP            VARCHAR(1),
  CARREGA_XML      VARCHAR(1),
  ORDCRE           VARCHAR(1),
  ORCAMENTO        VARCHAR(20),
  TRAVA            DATE,
  TRAVADIARIO      DATE,
  BLOQBANCO        CHAR(1),
  BLOQNOME         VARCHAR(60),
  BLOQMSG          VARCHAR(200)
);

CREATE TABLE CONFIG_KOLV (
  MODULO    VARCHAR(30) NOT NULL,
  PARAMETRO VARCHAR(60) NOT NULL,
  VALOR     VARCHAR(255),
  DB        INTEGER
);
CREATE INDEX IX_CONFIG_KOLV_PARAM ON CONFIG_KOLV (MODULO, PARAMETRO);

CREATE TABLE LOGO (
  LOGO   BLOB SUB_TYPE 0,
  MOSTRA CHAR(1)
);

-- Accounting entities. TIPO: 1 executive, 2 legislative, 8 pension fund, ...
CREATE TABLE TABEMPRESA (
  EMPRESA     INTEGER NOT NULL,
  NOME        VARCHAR(80) NOT NULL,
  CGC         VARCHAR(18),
  TIPO        INTEGER,
  TRAVA       DATE,
  TRAVADIARIO DATE,
  INCORPORADO CHAR(1),
  CODMUNTCE   INTEGER,
  CODAUDESP   INTEGER,
  TIPO_TCE4   VARCHAR(4),
  CRC_CONT    VARCHAR(15),
  NOME_CONT   VARCHAR(50),
  CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

CREATE TABLE TABEMPGRUPO (
  GRUPO     INTEGER NOT NULL,
  DESCRICAO VARCHAR(60),
  CONSTRAINT PK_TABEMPGRUPO PRIMARY KEY (GRUPO)
);

-- Members of an entity group.
CREATE TABLE TABEMPREL (
  GRUPO   INTEGER NOT NULL,
  EMPRESA INTEGER NOT NULL,
  CONSTRAINT PK_TABEMPREL PRIMARY KEY (GRUPO, EMPRESA)
);

-- Suppliers and persons. INSMF holds the CNPJ/CPF formatted with points,
-- slash and dash; CODTIP '01' marks a legal person (CNPJ), '02' a natural
-- person (CPF).
CREATE TABLE DESFOR (
  CODIF         INTEGER NOT NULL,
  NOME          VARCHAR(100),
  INSMF         VARCHAR(18),
  INEST         VARCHAR(20),
  INSCIM        VARCHAR(20),
  CODTIP        VARCHAR(2),
  ENDER         VARCHAR(60),
  BAIRRO        VARCHAR(40),
  CEPCI         VARCHAR(40),
  UF            VARCHAR(2),
  CEP           VARCHAR(9),
  TELEF         VARCHAR(15),
  FAX           VARCHAR(15),
  CONTATO       VARCHAR(40),
  EMAIL         VARCHAR(80),
  CARGO         VARCHAR(40),
  CRCINSC       VARCHAR(15),
  AUDESP_NUMERO VARCHAR(20),
  CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

-- Units of measure with the court's unit code.
CREATE TABLE CADUNIMEDIDA (
  SIGLA     VARCHAR(10) NOT NULL,
  DESCRICAO VARCHAR(60),
  SIGLA_TCE VARCHAR(10),
  CONSTRAINT PK_CADUNIMEDIDA PRIMARY KEY (SIGLA)
);
